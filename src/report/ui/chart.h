// The allocation pie chart window Chart: one slice per portfolio of a report, sized by its ending
// balance before or after tax, with a legend of IDs and currency amounts.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

// The pie itself: draws the values it is given, each slice in its own colour, and the legend.
class PieChart : public QWidget
{
    Q_OBJECT
public:
    explicit PieChart(QWidget *parent = nullptr);
    void setData(const std::vector<double> &values, const QStringList &labels,
                 const QString &title);
    const QString &title() const { return m_title; }
    const QStringList &labels() const { return m_labels; }
    // The pie's rectangle in the widget and the angle (degrees, counter-clockwise from 3 o'clock)
    // at the middle of slice i; nothing for a value without a slice.
    QRectF pieRect() const;
    std::vector<double> midAngles() const;
    static QColor sliceColor(int i);
    void render(QPainter &p, const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<double> m_values;
    QStringList m_labels;
    QString m_title;
};

class Chart : public QWidget
{
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);
    // RNum is the report's chart slot, PONum the number of slices, PTax whether the report shows
    // after-tax values. vals/lbls are the slot's entries (1..PONum): the window keeps its copy.
    void PassChtRptNum(int RNum, int PONum, bool PTax,
                       const std::vector<std::array<double, 3>> &vals,
                       const std::vector<QString> &lbls);
    // Loads and shows the window beside the report window `active`.
    void showFromReport(QWidget *active);
    void MakeChart();
    // Prints the chart on the report's printer, fitted to the page.
    void cmdPrint_Click();
    // The report window's chart image: a small pie.
    static QPixmap chartPicture();
    // The chart drawn as the window shows it, without its buttons.
    QImage chartImage() const;

    PieChart *MSChart1 = nullptr;
    std::array<QRadioButton *, 2> OptTax{};
    QPushButton *CmdExit = nullptr;
    QToolButton *cmdPrint = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void layoutControls();
    int m_rNum = 0;
    int m_poNum = 0;
    bool m_pTax = false;
    bool m_built = false;
    std::vector<std::array<double, 3>> m_vals;
    std::vector<QString> m_lbls;
};
