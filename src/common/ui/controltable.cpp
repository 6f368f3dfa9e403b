// One routine makes the controls of a window's table.
#include "common/ui/controltable.h"

#include "common/ui/formtwips.h"
#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <stdexcept>

namespace Common {

namespace {

// The dynamic property that holds a control's own help context id.
constexpr const char *HelpProperty = "controlHelp";

// Ends the build by throwing, with a text such as "control table, row CmdOk: no class to make".
// Controls made by earlier rows stay with their parents. The row's name must not be null, since it
// is joined to a std::string.
[[noreturn]] void tableFault(const Control &row, const char *what)
{
    throw std::logic_error(std::string("control table, row ") + row.name + ": " + what);
}

// The control of the row's kind on parent, with its caption where the kind shows one.
QWidget *make(const Control &row, QWidget *parent)
{
    const QString &text = row.caption;
    switch (row.kind) {
    case ControlKind::Frame:
        return new QGroupBox(text, parent);
    case ControlKind::Button:
        return new QPushButton(text, parent);
    case ControlKind::Option:
        return new QRadioButton(text, parent);
    case ControlKind::Check:
        return new QCheckBox(text, parent);
    case ControlKind::Label:
        return new QLabel(text, parent);
    case ControlKind::Text:
        return new QLineEdit(text, parent);
    case ControlKind::Tool: {
        auto *tool = new QToolButton(parent);
        tool->setText(text);
        return tool;
    }
    // Kinds that show a caption have returned by now. The rest go through a second switch, so that
    // one test refuses a caption for all of them before any control is made.
    default:
        break;
    }
    if (!text.isEmpty())
        tableFault(row, "this kind shows no caption");
    switch (row.kind) {
    case ControlKind::Combo:
        return new QComboBox(parent);
    case ControlKind::EditCombo: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Without this, Enter would add the typed text to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case ControlKind::List:
        return new QListWidget(parent);
    case ControlKind::Gauge:
        return new QProgressBar(parent);
    case ControlKind::HScroll:
        return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::Grid:
        return new Grid(parent);
    default:
        break;
    }
    // Only Own gets this far. The slot makes nothing when the row has no receiving pointer, or
    // when its class is abstract or cannot be built from a parent alone.
    QWidget *own = row.into.makeOwn(parent);
    if (!own)
        tableFault(row, "no class to make");
    return own;
}

// The row's starting state on its control.
void start(const Control &row, QWidget *control)
{
    const ControlStart &s = row.start;
    if (!s.enabled)
        control->setEnabled(false);
    // An explicit hide() keeps the control hidden when its window is shown later; a child that was
    // never hidden would appear with it.
    if (!s.visible)
        control->hide();
    if (s.checked) {
        auto *button = qobject_cast<QAbstractButton *>(control);
        // The cast alone is not enough: a QPushButton passes it but is not checkable by default.
        // Among option buttons in one frame, a later checked row unchecks an earlier one.
        if (!button || !button->isCheckable())
            tableFault(row, "this kind cannot be checked");
        button->setChecked(true);
    }
    if (s.maxLength > 0) {
        auto *combo = qobject_cast<QComboBox *>(control);
        // A combo box has a line edit only when it is editable, so a length on a plain Combo is a
        // fault.
        QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(control);
        if (!edit)
            tableFault(row, "this kind takes no typed text");
        // A first text longer than the limit is cut here.
        edit->setMaxLength(s.maxLength);
    }
    if (row.help != 0)
        control->setProperty(HelpProperty, row.help);
}

} // namespace

// A control without the property yields an invalid QVariant, which converts to 0, the same answer
// as for a null control.
int controlHelp(const QWidget *control)
{
    return control ? control->property(HelpProperty).toInt() : 0;
}

void buildControls(QWidget *form, std::initializer_list<Control> table)
{
    QHash<QString, QWidget *> built;
    for (const Control &row : table) {
        QWidget *parent = form;
        if (row.frame && *row.frame) {
            // A child needs its parent at creation, hence the rule that a frame comes first; an
            // unknown name looks up as nullptr.
            parent = built.value(QString::fromLatin1(row.frame));
            if (!parent)
                tableFault(row, "its frame is not an earlier row");
        }
        QWidget *control = make(row, parent);
        const QString name = QString::fromLatin1(row.name);
        control->setObjectName(name);
        if (!row.tip.isEmpty())
            control->setToolTip(row.tip);
        const ControlPlace &p = row.place;
        // One value other than zero is enough to place the control.
        if (p.left != 0 || p.top != 0 || p.width != 0 || p.height != 0)
            setCtlGeometry(control, p.left, p.top, p.width, p.height);
        start(row, control);
        // On a mismatch the pointer has already been set to nullptr when the fault is thrown.
        if (!row.into.receive(control))
            tableFault(row, "its pointer is of another class");
        // Rows without a name cannot serve as frames. When a name occurs twice, later rows find
        // the latest control.
        if (!name.isEmpty())
            built.insert(name, control);
    }
}

} // namespace Common
