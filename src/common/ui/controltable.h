// A window's controls declared as a table (name, kind, caption, place in twips, tip, frame) and
// made by one routine.
#pragma once

#include <QString>

#include <initializer_list>
#include <type_traits>

class QWidget;

namespace Common {

// What a row makes: a frame (QGroupBox), a command button (QPushButton), an option button
// (QRadioButton), a check box (QCheckBox), a label (QLabel), a text box (QLineEdit), a drop-down
// list (QComboBox), a combo box that also takes typed text (QComboBox, editable, typed text not
// added to the list), a list box (QListWidget), a gauge (QProgressBar), a horizontal scroll bar
// (QScrollBar), a tool button (QToolButton), a grid (Grid), or Own: the class the receiving
// pointer is declared with, made with its parent only.
enum class ControlKind {
    Frame,
    Button,
    Option,
    Check,
    Label,
    Text,
    Combo,
    EditCombo,
    List,
    Gauge,
    HScroll,
    Tool,
    Grid,
    Own
};

// The pointer (a window's member or a local) that receives a row's control; it checks that the
// control made is of the pointer's class.
class ControlSlot
{
public:
    ControlSlot() = default;
    template <typename T> ControlSlot(T *&target) : m_target(&target), m_assign(&assign<T>)
    {
        if constexpr (std::is_constructible_v<T, QWidget *> && !std::is_abstract_v<T>)
            m_make = &make<T>;
    }

    // Hands the control over; false when the pointer's class does not hold it.
    bool receive(QWidget *control) const { return !m_target || m_assign(m_target, control); }
    // The pointer's own class made on parent (ControlKind::Own); nullptr when it cannot be.
    QWidget *makeOwn(QWidget *parent) const { return m_make ? m_make(parent) : nullptr; }

private:
    template <typename T> static bool assign(void *target, QWidget *control)
    {
        auto *typed = dynamic_cast<T *>(control);
        *static_cast<T **>(target) = typed;
        return typed != nullptr;
    }
    template <typename T> static QWidget *make(QWidget *parent) { return new T(parent); }

    void *m_target = nullptr;
    bool (*m_assign)(void *, QWidget *) = nullptr;
    QWidget *(*m_make)(QWidget *) = nullptr;
};

// A control's place in its frame, in twips. All zero: the window's layout places it.
struct ControlPlace
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// How a control starts, before the window's load code runs: enabled or not, shown or hidden,
// checked (a check box, option button or tool button), and the most characters a text box or a
// combo box's typed text takes (0: no limit of its own). A text box's first text is its caption.
struct ControlStart
{
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int maxLength = 0;
};

// The starting states a row names, combined with |: Start::Hidden | Start::maxLength(5).
struct Start
{
    static constexpr ControlStart Disabled{.enabled = false};
    static constexpr ControlStart Hidden{.visible = false};
    static constexpr ControlStart Checked{.checked = true};
    static constexpr ControlStart maxLength(int characters) { return {.maxLength = characters}; }
};

constexpr ControlStart operator|(ControlStart a, ControlStart b)
{
    return {.enabled = a.enabled && b.enabled,
            .visible = a.visible && b.visible,
            .checked = a.checked || b.checked,
            .maxLength = a.maxLength != 0 ? a.maxLength : b.maxLength};
}

// One row of a window's control table. The caption is the text of a frame, button, option,
// check box, label, tool button, or the first text of a text box (empty for the other kinds); the
// frame is the name of a control of an earlier row, empty for the window itself; help is the
// control's own help context id (0: the window's). Every field after the kind has its default,
// so a row names only what its control has of its own.
struct Control
{
    ControlSlot into;
    const char *name;
    ControlKind kind;
    QString caption = {};
    ControlPlace place = {};
    QString tip = {};
    const char *frame = "";
    ControlStart start = {};
    int help = 0;
};

// Makes the table's controls in its order (their order of creation, hence their tab order and
// stacking among siblings), each with its name as objectName, its caption, tip, place and
// starting state, in its frame, and hands each to its pointer. A frame name no earlier row has, a
// caption on a kind without one, a check on a kind that cannot be checked, a length on a kind
// without typed text, or a pointer of another class is a fault of the table: it throws
// std::logic_error.
void buildControls(QWidget *form, std::initializer_list<Control> table);

// The help context id a row gave its control; 0 when it gave none.
int controlHelp(const QWidget *control);

} // namespace Common
