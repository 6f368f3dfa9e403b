// The start-up window DAZInit, never shown: it measures the screen and the window frame, runs the
// shared start-up and loads the main window. Also the two hidden export forms.
#pragma once

#include <QWidget>
#include <memory>

class DAZMain;

// What the system-information control reports: the scroll bar's size and the platform family.
class SysInfo
{
public:
    explicit SysInfo(const QWidget *owner) : m_owner(owner) {}
    // The width of a vertical scroll bar in twips.
    double ScrollBarSize() const;
    // The platform family the font rules test; this platform counts as the modern family (2).
    int OSPlatform() const { return 2; }

private:
    const QWidget *m_owner;
};

class DAZInit : public QWidget
{
    Q_OBJECT
public:
    DAZInit();

    // The start-up work: metrics, the shared start-up routine, the main window's load and the
    // window order afterwards. Returns the main window, which the caller keeps for the run.
    std::unique_ptr<DAZMain> Form_Load();

    SysInfo SysInfo1;
};

// Window metrics in twips from the screen, the style and the window frame (ScreenW, ScreenH,
// ScrollBarW, OsPlatform, BorderW, CaptionH, NonClientH). frameBorderPx and frameCaptionPx: the
// window system's frame, or negative when it reports none (the style then gives the measures).
void measureWindowMetrics(const DAZInit &init, int frameBorderPx, int frameCaptionPx);

// Hidden forms whose export hook the user-defined export layouts call; no layout uses it.
class ImportPf
{
public:
    static void ExportUsingMacro() {}
};
class ImportTrn
{
public:
    static void ExportUsingMacro() {}
};
