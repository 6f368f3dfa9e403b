// The Qt side of the window interfaces: progress bars named "Gauge1" and the active window.
#include "db/ui/windowhosts.h"

#include <QApplication>
#include <QProgressBar>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
// The property on the bar that keeps the fractional value.
constexpr char ExactValueProperty[] = "varnoltExactValue";
} // namespace

double ProgressBarGauge::max() const
{
    return m_bar->maximum();
}

double ProgressBarGauge::value() const
{
    const QVariant exact = m_bar->property(ExactValueProperty);
    if (exact.isValid() && static_cast<int>(std::floor(exact.toDouble())) == m_bar->value())
        return exact.toDouble();
    // A bar that was never set reports one below its minimum; it stands at its minimum.
    return std::max(m_bar->value(), m_bar->minimum());
}

void ProgressBarGauge::setValue(double value)
{
    m_bar->setProperty(ExactValueProperty, value);
    m_bar->setValue(static_cast<int>(std::floor(value)));
}

ProgressGauge *QtActiveWindowHost::activeGauge1()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("Gauge1"));
    if (!bar)
        return nullptr;
    m_gauge.emplace(bar);
    return &*m_gauge;
}
