// The Qt side of the window interfaces of db/mainformhost.h: progress bars named "Gauge1" and the
// window in front.
#pragma once

#include "db/mainformhost.h"

#include <optional>

class QProgressBar;

// A QProgressBar named "Gauge1" seen as a ProgressGauge. The bar itself only holds whole numbers,
// so the exact value is kept beside it on the bar; a value set on the bar directly wins.
class ProgressBarGauge : public ProgressGauge
{
public:
    explicit ProgressBarGauge(QProgressBar *bar) : m_bar(bar) {}
    double max() const override;
    double value() const override;
    void setValue(double value) override;

private:
    QProgressBar *m_bar;
};

// The application's active window: its child QProgressBar named "Gauge1", if any.
class QtActiveWindowHost : public ActiveWindowHost
{
public:
    ProgressGauge *activeGauge1() override;

private:
    std::optional<ProgressBarGauge> m_gauge;
};
