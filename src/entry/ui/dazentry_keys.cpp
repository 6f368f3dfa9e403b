// The report entry window's Portfolio Groups, the saved Report Design choice, its help context,
// keys and closing.
#include "app/state.h"
#include "common/listtext.h"
#include "common/typedinput.h"
#include "common/ui/desktoptools.h"
#include "common/ui/groups.h"
#include "db/state.h"
#include "entry/designhelp.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The maximum length of a group name (the width of its field).
constexpr int GroupNameLength = 9;

// A help context id by function code; 0 leaves the id unchanged.
int byMode(const FuncModeValue &funcMode, std::initializer_list<std::pair<ModeName, int>> ids)
{
    // The pairs are tried in order and the first match wins. A function code that is not listed
    // gives 0, which the set lambda in setHelpFromFocus takes as "keep the present id".
    for (const auto &[mode, id] : ids)
        if (funcMode == mode)
            return id;
    return 0;
}

// The window's own help context id by function code.
int windowHelp(const FuncModeValue &funcMode)
{
    return byMode(funcMode, {{Mode::DAZ, 3000},
                             {Mode::PfGainLoss, 2900},
                             {Mode::IDList, 3200},
                             {Mode::GraphRet, 2505},
                             {Mode::GraphRollRet, 2506},
                             {Mode::TranList, 3100},
                             {Mode::XPfID, 4010},
                             {Mode::XPfTran, 4020}});
}

// Focus changes that are not the user moving the focus: a popup or another window closing.
bool movedByUser(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason &&
           event->reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Portfolio Groups

void DAZEntry::CboMac_Change()
{
    // Typed text enables only CmdSave. CmdDel stays as it was until CboMac_Click enables it for a
    // name picked from the list; an empty or blank name switches both off.
    const QString text = CboMac->currentText();
    if (text.trimmed().isEmpty()) {
        CmdSave->setEnabled(false);
        CmdDel->setEnabled(false);
    } else {
        CmdSave->setEnabled(true);
    }
    // The untrimmed length counts, so the ninth character, even a blank, moves the focus on to
    // CmdSave. The focus test keeps a name set by the program from pulling the focus away from
    // another control.
    if (text.size() >= GroupNameLength && CboMac->hasFocus())
        CmdSave->setFocus();
}

void DAZEntry::CboMac_Click()
{
    // While InSetup holds, a change of the combo comes from the window filling its controls and
    // must not alter the selected portfolios. eventFilter ends that state when the focus leaves
    // CboMac or first reaches PfList.
    if (InSetup)
        return;
    try {
        if (!CboMac->currentText().trimmed().isEmpty()) {
            CmdDel->setEnabled(true);
            CmdSave->setEnabled(true);
        }
        Common::SelGroupPf(entryForm(), PfList, CboMac);
        // isVisibleTo(this) asks whether the box would show along with its window, so the test
        // also holds before the window itself is on screen. The dates are refreshed after
        // SelGroupPf because the group has just changed the selection.
        if (CboDt[1]->isVisibleTo(this)) {
            RefreshDts();
            TxtWild->clear();
        }
    } catch (const dao::DaoError &) {
        // A group that cannot be read selects what was read of it.
    }
}

void DAZEntry::CmdNew_Click()
{
    CboMac->setEditText(QString());
    CmdDel->setEnabled(false);
    CmdSave->setEnabled(false);
    CboMac->setFocus();
}

void DAZEntry::CmdSave_Click()
{
    const QString name = CboMac->currentText().trimmed();
    if (name.isEmpty())
        return;
    // CmdDel_Click refuses to work while CurGrpID is blank. It is set before the questions below,
    // so it holds the name even when the user then declines to save.
    CurGrpID = name;
    QStringList ids;
    // The IDs are gathered in list order, and the scan stops once as many are found as are
    // selected: with 3 selected rows among 500, it ends at the third one.
    const int selected = selectedCount();
    for (int row = 0; row < PfList->count() && ids.size() < selected; ++row)
        if (PfList->item(row)->isSelected())
            ids.append(Common::GetListPfID(entryForm(), PfList, row));
    // seek decides between changing the record of that name and adding a new one. Field 0, the key
    // sought here, is written only for a new record.
    if (MacroIDTbl.seek({name})) {
        if (Messages::show(QStringLiteral("Name in use - save new selections?"), Messages::YesNo,
                           Messages::Question) != Messages::Yes) {
            CboMac->setFocus();
            CboMac->setEditText(QString());
            return;
        }
        // An empty selection is turned away before edit() or addNew(), so no record is left open
        // for change and an existing group keeps its members.
        if (ids.isEmpty())
            return;
        MacroIDTbl.edit();
    } else {
        if (ids.isEmpty())
            return;
        MacroIDTbl.addNew();
        MacroIDTbl.setField(0, name);
    }
    Common::setGroupMembers(MacroIDTbl, ids);
    MacroIDTbl.update();
    // The combo is filled again so that a name just added appears in its list.
    Common::FillCboMac(entryForm());
}

void DAZEntry::CmdDel_Click()
{
    const QString name = CboMac->currentText().trimmed();
    if (name.isEmpty() || CurGrpID.trimmed().isEmpty())
        return;
    // A typed name that has no record deletes nothing, yet the list is still refilled and CmdSave
    // switched off.
    if (MacroIDTbl.seek({name}))
        MacroIDTbl.deleteRecord();
    Common::FillCboMac(entryForm());
    CmdSave->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Report Design

void DAZEntry::DesgSet(const QString &GetSave)
{
    // Boxes and setting are matched by index 1 to 8. Element 0 of the array is not taken from or
    // given to a check box, and on saving it stays false. A GetSave other than "Get" or "Save"
    // does nothing.
    if (GetSave == u"Get") {
        const std::array<bool, 9> boxes = Entry::designBoxes(
            Settings::getSetting(QStringLiteral("OnChkDesign"), Entry::DefaultDesign));
        for (int i = 1; i <= 8; ++i)
            ChkDesign[i]->setChecked(boxes[i]);
    } else if (GetSave == u"Save") {
        std::array<bool, 9> boxes{};
        for (int i = 1; i <= 8; ++i)
            boxes[i] = ChkDesign[i]->isChecked();
        Settings::saveSetting(QStringLiteral("OnChkDesign"), Entry::designSetting(boxes));
    }
}

// ---------------------------------------------------------------------------------------------
// Help context, keys, clicks

// The window's help context as the focus moves to a control.
void DAZEntry::setHelpFromFocus(QWidget *w)
{
    // The control's own id comes from m_ownHelp, which the layout methods such as SetDAZ and
    // SetPfGL fill; a control without an entry gives 0. Where a branch assigns own first and calls
    // set afterwards, an id for the function code wins. ChkTax in PfGainLoss, for example, ends
    // with 2904 whatever its own id is.
    const int own = m_ownHelp.value(w, 0);
    const auto set = [this](int id) {
        if (id != 0)
            helpContext = id;
    };
    const QList<const QWidget *> ownOnly = {ChkCal,    ChkCents,  ChkComp[0],  ChkComp[1],
                                            ChkCumBeg, ChkCumEnd, ChkExtended, ChkMult,
                                            ChkTrune,  CboDt[0],  CboDt[1],    CboMac};
    // These controls take their own id even when it is 0, so the id of the control focused before
    // does not linger.
    if (ownOnly.contains(w) ||
        std::find(ChkDesign.begin(), ChkDesign.end(), w) != ChkDesign.end()) {
        helpContext = own;
    } else if (w == ChkFees) {
        helpContext = own;
        set(byMode(m_mode, {{Mode::DAZ, 3070}, {Mode::PfGainLoss, 2905}}));
    } else if (w == ChkTax) {
        helpContext = own;
        set(byMode(m_mode, {{Mode::DAZ, 3060}, {Mode::PfGainLoss, 2904}}));
    } else if (w == OptAll) {
        helpContext = own;
        set(byMode(m_mode, {{Mode::PfGainLoss, 2903}}));
    } else if (w == CboType) {
        set(byMode(m_mode, {{Mode::TranList, 3100}, {Mode::XPfTran, 4020}}));
    } else if (w == CmdNew || w == CmdSave || w == CmdDel) {
        helpContext = 3040;
        set(byMode(m_mode, {{Mode::IDList, 3205},
                            {Mode::TranList, 3105},
                            {Mode::XPfID, 4015},
                            {Mode::XPfTran, 4025}}));
    } else if (w == PfList || std::find(OptPf.begin(), OptPf.end(), w) != OptPf.end()) {
        // The list order options give nothing while the window fills its controls.
        if (w == PfList || !InSetup)
            set(byMode(m_mode, {{Mode::PfGainLoss, 2901},
                                {Mode::DAZ, 3040},
                                {Mode::IDList, 3205},
                                {Mode::TranList, 3105},
                                {Mode::XPfID, 4015},
                                {Mode::XPfTran, 4025},
                                {Mode::GraphRet, 2505},
                                {Mode::GraphRollRet, 2506}}));
    } else if (w == Opt80 || w == Opt132) {
        helpContext = 3050;
    } else if (w == OptAFreq || w == OptDFreq) {
        helpContext = 3080;
    } else if (std::find(OptAnn.begin(), OptAnn.end(), w) != OptAnn.end()) {
        helpContext = 3002;
    } else if (w == OptSummary || w == OptDetail) {
        helpContext = own;
        set(byMode(m_mode, {{Mode::DAZ, 3030}, {Mode::PfGainLoss, 2906}}));
    } else if (w == OptMonthly || w == OptQuarterly || w == OptYearly || w == OptSingle) {
        set(byMode(m_mode, {{Mode::DAZ, 3020}, {Mode::PfGainLoss, 2903}}));
        set(own);
    } else if (w == OptPrt[0] || w == OptPrt[1]) {
        helpContext = own;
        set(byMode(m_mode, {{Mode::DAZ, 3084},
                            {Mode::TranList, 3110},
                            {Mode::IDList, 3210},
                            {Mode::XPfID, 4010},
                            {Mode::XPfTran, 4020},
                            {Mode::PfGainLoss, 2907}}));
    } else if (w == TxtAmt[0]) {
        set(byMode(m_mode, {{Mode::IDList, 3200}}));
    } else if (w == TxtWild) {
        helpContext = own;
    } else if (w == TxtBegDte || w == TxtEndDte) {
        helpContext = 3035;
        set(byMode(m_mode, {{Mode::IDList, 3200},
                            {Mode::TranList, 3100},
                            {Mode::XPfID, 4010},
                            {Mode::XPfTran, 4020}}));
    } else if (w == CmdOK) {
        set(windowHelp(m_mode));
    }
}

void DAZEntry::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // This runs when the window itself takes the focus, not one of its controls, so the id depends
    // on the function code alone.
    helpContext = windowHelp(m_mode);
}

void DAZEntry::Form_Click()
{
    // Moving the focus to CmdOK also makes the control being left lose it, so a date box being
    // edited gets its check through the FocusOut branch of eventFilter.
    if (CmdOK->isEnabled())
        CmdOK->setFocus();
}

void DAZEntry::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    EventGuard::run([this] { Form_Click(); });
}

void DAZEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(Entry::helpTopic(helpContext));
        return;
    }
    // OpCancelled has to be set here for the exports, because QueryUnload leaves it alone for a
    // close by the program that did not come from the Exit button.
    if (event->key() == Qt::Key_Escape) {
        // Esc cancels an export: only Export confirms one.
        if (m_mode == Mode::XPfID || m_mode == Mode::XPfTran)
            OpCancelled = true;
        closeByProgram();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DAZEntry::eventFilter(QObject *watched, QEvent *event)
{
    // From here on w is the control meant and watched the object that really got the event.
    // Comparisons with CboMac and the date combos must use w, since the event may have reached
    // their inner line edit.
    auto *w = qobject_cast<QWidget *>(watched);
    // The combo boxes' line edits stand for their combo box.
    if (w && w->parentWidget() &&
        (w->parentWidget() == CboMac || w->parentWidget() == CboDt[0] ||
         w->parentWidget() == CboDt[1]))
        w = w->parentWidget();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The window sees F1 and Esc before any control.
        if ((key->key() == Qt::Key_F1 && HtmlHelp) || key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
        if (w == PfList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            CmdOK->setFocus();
            return true;
        }
        // The arrow keys step a filled date box by one day, Up forward and Down back, and are
        // consumed. Enter only completes a shortened date and is then passed on, so the box still
        // receives the key. An empty box is left out of both.
        if ((w == TxtBegDte || w == TxtEndDte) &&
            !static_cast<QLineEdit *>(w)->text().trimmed().isEmpty()) {
            auto *box = static_cast<QLineEdit *>(w);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                stepTypedDate(box, key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                box->setText(Common::CompleteDate(box->text()));
        }
        if (watched == TxtWild) {
            // Backspace, keys without text such as the arrows, and control characters go to the
            // box untouched.
            if (key->key() == Qt::Key_Backspace || key->text().isEmpty() ||
                key->text().front().category() == QChar::Other_Control)
                return false;
            // Once the pattern holds a '*' further characters are swallowed, wherever the cursor
            // stands: "AB*" stays as it is when C is typed. With text selected the test is
            // skipped, as the insertion replaces the selection.
            if (!TxtWild->hasSelectedText() && TxtWild->text().contains(QLatin1Char('*')))
                return true;
            // The character is inserted here in upper case and the key consumed, or the box would
            // add the typed one a second time. Typing c after "AB" gives "ABC".
            TxtWild->insert(key->text().toUpper());
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (w == PfList) {
            // The first focus on the list during setup only ends the setup; the pattern and the
            // help context stay as they are.
            if (InSetup) {
                InSetup = false;
                break;
            }
            setHelpFromFocus(w);
            // The pattern is emptied without a signal, so nothing connected to TxtWild reacts as
            // if the user had changed it and disturbs the list selection.
            const QSignalBlocker quiet(TxtWild);
            TxtWild->clear();
            break;
        }
        if (!w || !movedByUser(focus))
            break;
        setHelpFromFocus(w);
        // Pattern and hand-made selection exclude each other: entering TxtWild clears the
        // selection, and entering PfList above clears the pattern.
        if (w == TxtWild) {
            ClearPfSel();
        } else if (w == CboMac) {
            CboMac->setEditText(QString());
            CmdDel->setEnabled(false);
        } else if (w == TxtBegDte || w == TxtEndDte) {
            // The text on entry is kept in TxtDtSav, from which TxtDte_LostFocus restores the box
            // when the new text is no date.
            TxtDtSav->setText(static_cast<QLineEdit *>(w)->text());
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (!w || !movedByUser(focus))
            break;
        if (w == CboMac) {
            InSetup = false;
        } else if ((w == TxtBegDte || w == TxtEndDte) && !m_dateChecking) {
            // TxtDte_LostFocus may show a message and set the focus back, which can cause further
            // FocusOut events. The flag keeps those from starting a second check inside the first.
            m_dateChecking = true;
            EventGuard::run([this, w] { TxtDte_LostFocus(static_cast<QLineEdit *>(w)); });
            m_dateChecking = false;
        } else {
            for (int i = 0; i < 6; ++i)
                if (w == TxtTrune[i])
                    EventGuard::run([this, i] { TxtTrune_LostFocus(i); });
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == OptPf[2]) {
            EventGuard::run([this] { OptPf_DblClick(2); });
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Closing

void DAZEntry::closeEvent(QCloseEvent *event)
{
    // QueryUnload runs first, while the controls still hold what it saves. It cannot stop the
    // close: the event is accepted in every case.
    EventGuard::run([this] { QueryUnload(m_programClose); });
    // The chart values of the slots no open report window holds go with the window.
    for (std::size_t s = 0; s < ChartVals.size(); ++s) {
        // Slot 0 is cleared every time. A higher slot is kept only if ChartSlotUsed marks it, and
        // a slot beyond the end of that list counts as unused.
        if (s > 0 && s < ChartSlotUsed.size() && ChartSlotUsed[s])
            continue;
        ChartVals[s].clear();
        if (s < ChartLbls.size())
            ChartLbls[s].clear();
    }
    event->accept();
}

void DAZEntry::QueryUnload(bool byProgram)
{
    // Closing by the user, or by the program after the Exit button, cancels these operations. A
    // close by the program without the button leaves OpCancelled as it is.
    if ((m_mode == Mode::XPfTran || m_mode == Mode::XPfID || m_mode == Mode::PfGainLoss) &&
        !(byProgram && !ExitByButton))
        OpCancelled = true;
    // The boxes are stored only where the screen shows them; otherwise their state would overwrite
    // the user's saved choice.
    if (FrmDesign->isVisibleTo(this))
        DesgSet(QStringLiteral("Save"));
    // The window's own cancel (its Exit button, a load that listed nothing) keeps the saved
    // selection; a cancel a run or a look-up left behind does not.
    if (m_mode == Mode::DAZ && (ExitByButton || m_loadFoundNothing))
        return;
    // Saving needs an open TranDb and a list that belongs to the screen. The GraphRet selection is
    // deliberately left out, so it does not replace the saved one.
    if (PfList->isVisibleTo(this) && m_mode != Mode::GraphRet && TranDb.isOpen()) {
        try {
            Common::SaveSelPf(entryForm());
        } catch (const dao::DaoError &) {
            // The selection is not kept; nothing else depends on it.
        }
    }
}
