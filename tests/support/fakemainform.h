// Test doubles of the main window and of the window in front, with a plain progress gauge.
#pragma once

#include "db/mainformhost.h"

#include <QList>
#include <QStringList>

class FakeGauge : public ProgressGauge
{
public:
    double Max = 100;
    double Value = 0;
    double max() const override { return Max; }
    double value() const override { return Value; }
    void setValue(double value) override { Value = value; }
};

// Records what the routines did to the main window; file dialogs answer from a script (a missing
// answer is a Cancel).
class FakeMainForm : public MainFormHost, public ActiveWindowHost
{
public:
    FakeGauge Gauge1;
    bool hasGauge1 = true;
    QString statusText;
    QStringList recent;
    bool busy = false;
    QList<MainFileDialogRequest> dialogsShown;
    QList<std::optional<QString>> dialogAnswers;

    // Installs this double as MainForm and as the window in front until it is destroyed.
    FakeMainForm();
    ~FakeMainForm() override;

    ProgressGauge *gauge1() override { return hasGauge1 ? &Gauge1 : nullptr; }
    void setStatusText(const QString &text) override { statusText = text; }
    QStringList recentFiles() const override { return recent; }
    void addRecentFile(const QString &path) override { recent.append(path); }
    std::optional<QString> showFileDialog(const MainFileDialogRequest &request) override;
    void setBusyPointer(bool on) override { busy = on; }
    int leftTwips() const override { return 0; }
    int topTwips() const override { return 0; }
    ProgressGauge *activeGauge1() override { return gauge1(); }
};
