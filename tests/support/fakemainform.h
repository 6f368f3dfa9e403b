// Test doubles of the main window and of the window in front, with a plain progress gauge.
#pragma once

#include "db/mainformhost.h"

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

// Records what the routines did to the main window; its common dialog goes to the scripted dialog
// service with the main window's filter and default extension.
class FakeMainForm : public MainFormHost, public ActiveWindowHost
{
public:
    FakeGauge Gauge1;
    bool hasGauge1 = true;
    QString statusText;
    QStringList recent;
    bool busy = false;

    // Installs this double as MainForm and as the window in front until it is destroyed.
    FakeMainForm();
    ~FakeMainForm() override;

    ProgressGauge *gauge1() override { return hasGauge1 ? &Gauge1 : nullptr; }
    void setStatusText(const QString &text) override { statusText = text; }
    QStringList recentFiles() const override { return recent; }
    void addRecentFile(const QString &path) override { recent.append(path); }
    std::optional<QString> showFileDialog(FileDialogKind kind,
                                          Dialogs::FileRequest request) override;
    void setBusyPointer(bool on) override { busy = on; }
    int leftTwips() const override { return 0; }
    int topTwips() const override { return 0; }
    ProgressGauge *activeGauge1() override { return gauge1(); }
};
