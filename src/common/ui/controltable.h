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

// One row of a window's control table. The caption is the text of a frame, button, option,
// check box, label, tool button, or the first text of a text box (empty for the other kinds); the
// frame is the name of a control of an earlier row, empty for the window itself.
struct Control
{
    ControlSlot into;
    const char *name;
    ControlKind kind;
    QString caption;
    ControlPlace place;
    QString tip;
    const char *frame = "";
};

// Makes the table's controls in its order (their order of creation, hence their tab order and
// stacking among siblings), each with its name as objectName, its caption, tip and place, in its
// frame, and hands each to its pointer. A frame name no earlier row has, a caption on a kind
// without one, or a pointer of another class is a fault of the table: it throws
// std::logic_error.
void buildControls(QWidget *form, std::initializer_list<Control> table);

} // namespace Common
