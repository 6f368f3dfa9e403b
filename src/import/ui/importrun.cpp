// The Import window's run (Import or Undo) and its record preview (Test and Next).
#include "import/ui/importwin.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "db/state.h"
#include "entry/state.h"
#include "import/convert.h"
#include "import/run.h"
#include "import/state.h"
#include "import/ui/importsummary.h"
#include "platform/busy.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "portfolios/ui/rorid.h"
#include "report/state.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <optional>

using namespace ImportDefs;

namespace {

constexpr int RulerColumns = 260;

// What the preview shows for an item the run would refuse, its record with it.
const QString InvalidValue = QStringLiteral("Invalid");

void information(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Information);
}

void exclamation(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Exclamation);
}

// "Error 75.  /d/x.csv: No such file or directory": the file's error (DataFile's, which names
// the file once) after the number.
QString fileErrorText(const QString &error)
{
    return EventGuard::errorText(75, error);
}

// An amount in the regional currency format; a text that is not a number as it stands.
QString currencyText(const QString &text, bool *negative = nullptr)
{
    Currency amount;
    if (negative)
        *negative = false;
    if (!ImportConvert::parseAmount(ImportConvert::RemThouSep(text, u','), &amount))
        return text;
    const qint64 raw = amount.raw();
    if (negative)
        *negative = raw < 0;
    const qint64 cents = (std::llabs(raw) + 50) / 100;
    QString whole = QString::number(cents / 100);
    if (!ThouSep.isNull())
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, ThouSep);
    const QString sign = raw < 0 ? QStringLiteral("-") : QString();
    return sign + CurrSym + whole + DecSep +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
}

// The ruler for first visible column `first`: the last digit of every column, and each multiple
// of ten ending above its column (cut where it would begin left of `first`).
QString rulerOnes(int first)
{
    QString ones;
    for (int c = first; c <= RulerColumns; ++c)
        ones.append(QChar(u'0' + c % 10));
    return ones;
}

QString rulerTens(int first)
{
    QString tens(RulerColumns - first + 1, u' ');
    for (int m = 10; m <= RulerColumns; m += 10) {
        const QString number = QString::number(m);
        for (int k = 0; k < number.size(); ++k) {
            const int column = m - int(number.size()) + 1 + k;
            if (column >= first)
                tens[column - first] = number.at(k);
        }
    }
    return tens;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The run

void Import::ImportInit()
{
    if (m_face == Face::Undo)
        return;
    SetLblDispVisible(false);
    SetLblValVisible(false);
    CmdNext->hide();
    Gauge1->setValue(0);
    Gauge1->show();
}

bool Import::SelImpFile()
{
    m_previewReader.reset();
    m_previewFile.close();
    const QString name = TxtFile->text().trimmed();
    const qsizetype dot = name.indexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select Import File");
    request.folder = TxtPath->text().trimmed().isEmpty() ? DataDir : TxtPath->text().trimmed();
    request.remembered = QStringLiteral("Import");
    request.fileName = name;
    request.mustExist = true;
    if (!ext.isEmpty())
        request.filter = QStringLiteral("Import Files (*.%1)|*.%1|All Files (*.*)|*.*").arg(ext);
    else if (OptComma->isChecked())
        request.filter = QStringLiteral("Comma Delimited Files (*.csv)|*.csv|All Files (*.*)|*.*");
    else
        request.filter = QStringLiteral("Txt Files (*.txt)|*.txt|All Files (*.*)|*.*");
    const std::optional<QString> chosen = Dialogs::openFile(request);
    if (!chosen) {
        OpCancelled = true;
        return false;
    }
    ImpFileName = chosen->trimmed();
    const QFileInfo info(ImpFileName);
    // The file chosen is no entry the user typed into the two boxes.
    fillBoxes({TxtFile, TxtPath}, [this, &info] {
        TxtFile->setText(info.fileName());
        TxtPath->setText(info.path());
    });
    if (MacroSaved == u"Y" && !CurMacName.isEmpty()) {
        // The definition remembers its data file; a failure here does not stop the run.
        try {
            if (MacroFileTbl.seek({CurMacName})) {
                MacroFileTbl.edit();
                MacroFileTbl.setField(QStringLiteral("FileName"), TxtFile->text().left(50));
                MacroFileTbl.setField(QStringLiteral("PathName"), TxtPath->text().left(50));
                MacroFileTbl.update();
                markSaved({TxtFile, TxtPath});
            }
        } catch (const dao::DaoError &) {
            MacroFileTbl.cancelUpdate();
        }
    }
    if (!info.exists()) {
        exclamation(ImportRead::notFoundText(ImpFileName));
        PfNotFound = true;
        OpCancelled = true;
        return false;
    }
    QString error;
    ImportRead::DataFile probe;
    if (!probe.open(ImpFileName, &error)) {
        exclamation(fileErrorText(error));
        OpCancelled = true;
        return false;
    }
    GetLayout();
    m_recLen = FileKind == KindFixed ? boxNumber(TxtRecLen->text()) : 0;
    ImpLastPfID.clear();
    return true;
}

void Import::CmdImp_Click()
{
    // The run is this window's import or undo, whatever command the main window ran meanwhile.
    FuncMode = m_face == Face::Undo ? Mode::UndoUserTranID : Mode::ImpUserTranID;
    ImportInit();
    SelImpFile();
    letEventsRun();
    m_helpId = m_ownHelpId;
    if (OpCancelled) {
        OpCancelled = false;
        Gauge1->hide();
        return;
    }
    // The undo checks the definition too; the layout is taken again after the check, which may
    // have raised the field count.
    if (!ChkParams()) {
        Gauge1->hide();
        return;
    }
    GetLayout();
    // A Single definition's records all belong to the portfolio chosen now (the undo as well:
    // without it no record would have a portfolio to match).
    QString single;
    if (OptPf[1]->isChecked()) {
        CurPfID.clear();
        RORID *pick = RORID::open(Mode::ImpUserTranID);
        if (pick->Form_Load())
            pick->exec();
        RORID::unload();
        single = CurPfID.trimmed();
        if (single.isEmpty() || OpCancelled) {
            OpCancelled = false;
            Gauge1->hide();
            return;
        }
    }
    MacroChanged = false;
    GaugeStep = ImportRun::gaugeInc(Gauge1->maximum(), QFileInfo(ImpFileName).size(), GaugeStep);
    // The closing message of a completed run: what the import left out, created and imported,
    // or what the undo left alone and deleted.
    QString completedText;
    const auto finish = [this, &completedText] {
        Gauge1->setValue(Gauge1->maximum());
        Gauge1->hide();
        RecCnt = 0;
        BalRs.close();
        ImportStaging::CloseImpDB();
        information(OpCancelled || completedText.isEmpty() ? QStringLiteral("Operation cancelled")
                                                           : completedText);
        OpCancelled = false;
        m_helpId = m_ownHelpId;
    };
    const auto cancelledRead = [](const ImportRun::PassResult &pass) {
        if (!pass.opened) {
            exclamation(pass.changed ? pass.error : fileErrorText(pass.error));
            OpCancelled = true;
        }
        if (!OpCancelled)
            return false;
        Messages::show(QStringLiteral("Import Cancelled"), Messages::OkOnly, Messages::Exclamation);
        return true;
    };

    if (!UndoMode) {
        const ImportRun::PassResult count = ImportRun::readFile(ImpFileName, ImportLayout, m_recLen,
                                                                single, ImportRun::Pass::Count);
        RecCnt = count.records;
        if (cancelledRead(count)) {
            finish();
            return;
        }
        if (count.valid() == 0) {
            // The details say why each line is no record ("Line 2: type \"X\" is ...").
            Messages::showWithDetails(ImportRun::noRecordText(ImpFileName, CurMacName),
                                      ImportRun::invalidDetails(count), Messages::OkOnly,
                                      Messages::Exclamation);
            OpCancelled = true;
            finish();
            return;
        }
        if (ImportRun::needsQuestion(count) &&
            Messages::showWithDetails(ImportRun::invalidQuestion(count),
                                      ImportRun::invalidDetails(count), Messages::YesNo,
                                      Messages::Question) == Messages::Yes) {
            Gauge1->setValue(0);
            Gauge1->hide();
            RecCnt = 0;
            return;
        }
        ImpLastPfID.clear();
        const ImportStaging::Store store;
        if (!store.made()) {
            finish();
            return;
        }
        const QStringList idsBefore = ImportSummary::portfolioIds();
        ImportStaging::withinMemory(ImpFileName, [&] {
            const ImportRun::PassResult staged = ImportRun::readFile(
                ImpFileName, ImportLayout, m_recLen, single, ImportRun::Pass::Stage, &count.stamp);
            if (!cancelledRead(staged)) {
                ImpSingle = !single.isEmpty();
                if (ImpSingle)
                    CurPfID = single;
                ImportStaging::PostPfs();
                // A posting refused (told already) or cancelled at the question: nothing was
                // imported, and the run ends "Operation cancelled" without reading the database
                // again.
                if (!OpCancelled)
                    completedText =
                        ImportSummary::importedText(count, idsBefore, ImportSummary::portfolioIds(),
                                                    ImportStaging::lastPosting());
            }
        });
        finish();
        return;
    }

    const ImportUndo::UndoRun undoing(ImpFileName);
    const ImportRun::PassResult undone =
        ImportRun::readFile(ImpFileName, ImportLayout, m_recLen, single, ImportRun::Pass::Undo);
    if (!undone.opened || OpCancelled) {
        // Rolled back before anything is said; a failed deletion was told where it failed.
        const bool told = ImportUndo::failureTold();
        ImportUndo::abandonUndo();
        if (!told)
            cancelledRead(undone);
    } else if (ImportUndo::finishUndo()) {
        ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
        ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
        completedText = ImportSummary::undoneText(undone, qint64(DelRecs.size()));
    }
    finish();
}

// ---------------------------------------------------------------------------------------------
// The record preview

void Import::CmdTest_Click()
{
    CmdNext->setEnabled(true);
    if (!ChkParams()) {
        m_helpId = m_ownHelpId;
        return;
    }
    PfNotFound = false;
    MacroChanged = false;
    if (isDelimited(GetFileTy()) && boxNumber(TxtNumFlds->text()) == 0)
        TxtNumFlds->setText(QStringLiteral("10"));
    const bool chosen = SelImpFile();
    letEventsRun();
    if (!chosen || OpCancelled) {
        OpCancelled = false;
        m_helpId = m_ownHelpId;
        return;
    }
    QString error;
    if (!m_previewFile.open(ImpFileName, &error)) {
        exclamation(fileErrorText(error));
        m_helpId = m_ownHelpId;
        return;
    }
    m_previewReader =
        std::make_unique<ImportRead::RecordReader>(m_previewFile, ImportLayout, m_recLen);
    SetLblDispTop();
    SetLblDispVisible(true);
    SetLblValVisible(true);
    CmdNext->show();
    CmdNext->setEnabled(true);
    MacroChanged = false;
    CmdNext_Click();
    m_helpId = m_ownHelpId;
}

void Import::CmdNext_Click()
{
    if (!m_previewFile.isOpen())
        return;
    ClearFldVals();
    if (MacroChanged) {
        // Shown with the layout now on the screen; Next waits for the next Test.
        CmdNext->setEnabled(false);
        GetLayout();
        m_recLen = GetFileTy() == KindFixed ? boxNumber(TxtRecLen->text()) : 0;
        m_previewReader =
            std::make_unique<ImportRead::RecordReader>(m_previewFile, ImportLayout, m_recLen);
    }
    ImportRead::RawRecord raw;
    if (!m_previewReader->next(&raw)) {
        // After the last record the first comes again.
        m_previewFile.rewind();
        m_previewReader =
            std::make_unique<ImportRead::RecordReader>(m_previewFile, ImportLayout, m_recLen);
        if (!m_previewReader->next(&raw)) {
            m_recordText.clear();
            showFromColumn(0);
            m_helpId = m_ownHelpId;
            return;
        }
    }
    if (ImportLayout.FileType == KindComma) {
        QString text;
        for (int i = 1; i <= ImportLayout.NumFlds && i < raw.fields.size(); ++i)
            text += raw.fields.at(i) + QStringLiteral("   ");
        m_recordText = text;
    } else {
        m_recordText = raw.text;
    }
    if (isDelimited(ImportLayout.FileType))
        showDelimitedValues(raw.fields);
    else
        showFixedValues(raw.text);
    HScroll1->setValue(0);
    showFromColumn(0);
    m_helpId = m_ownHelpId;
}

void Import::showFromColumn(int scroll)
{
    scroll = std::clamp(scroll, 0, RulerColumns - 1);
    LblOnes->setText(rulerOnes(scroll + 1));
    LblTens->setText(rulerTens(scroll + 1));
    LblDisp->setText(Common::BlankCtrlChars(m_recordText.mid(scroll, RulerColumns)));
}

void Import::lowerCaseMessage()
{
    Messages::show(QStringLiteral("Portfolio ID containing lower case alpha character is invalid. "
                                  "Records with invalid ID cannot be imported."),
                   Messages::OkOnly, Messages::Critical);
}

void Import::showId(const QString &text, bool cut)
{
    // A Single definition's records have no ID of their own: the row is hidden.
    if (ImportLayout.PfLoc == 0)
        return;
    QString id;
    QString reason;
    LblPfVal->setText(ImportConvert::checkId(text, cut, &id, &reason) ? text : InvalidValue);
}

void Import::showType(const QString &text)
{
    LblTyVal->setText(ImportConvert::typeFault(text).isEmpty() ? text : InvalidValue);
}

void Import::showDate(const QString &text)
{
    int day = 0;
    LblDteVal->setText(ImportConvert::dateFault(text, ImportLayout.DateTyp, &day).isEmpty()
                           ? Common::formatDay(day, DateFmt)
                           : InvalidValue);
}

void Import::fitMemo(const QString &memo)
{
    // As much of the memo as the label shows whole.
    const QFontMetrics metrics(LblMemVal->font());
    const int room = LblMemVal->width() - 2;
    QString shown;
    for (const QChar c : memo) {
        if (metrics.horizontalAdvance(shown + c) > room)
            break;
        shown.append(c);
    }
    LblMemVal->setText(shown);
    // A memo cut at the label's edge is read whole in the label's tool tip.
    LblMemVal->setToolTip(shown.size() < memo.size() ? memo : QString());
}

void Import::showDelimitedValues(const QStringList &fields)
{
    const auto item = [&fields](int loc) {
        return loc >= 1 && loc < fields.size() ? fields.at(loc) : QString();
    };
    const QString id = item(ImportLayout.PfLoc);
    showId(id, false);
    if (id.size() == 3 && id != id.toUpper())
        lowerCaseMessage();
    showType(item(ImportLayout.TypeLoc));
    showDate(item(ImportLayout.DateLoc));
    const QString amount = item(ImportLayout.CashLoc);
    LblAmtVal[CashCol]->setText(ImportConvert::amountFault(amount).isEmpty() ? currencyText(amount)
                                                                             : InvalidValue);
    const QString tax = item(ImportLayout.CashTaxLoc);
    LblTaxVal[CashCol]->setText(ImportConvert::taxFault(tax).isEmpty() ? tax : InvalidValue);
    const QString memo = item(ImportLayout.MemoLoc);
    if (!memo.trimmed().isEmpty())
        fitMemo(Common::BlankCtrlChars(memo));
}

void Import::showFixedValues(QStringView record)
{
    const auto cut = [record](int loc, int len) {
        if (loc < 1 || len < 1 || loc > record.size())
            return QString();
        return record.mid(loc - 1, std::min<qsizetype>(len, record.size() - loc + 1)).toString();
    };
    if (OptPf[0]->isChecked()) {
        const QString id = cut(ImportLayout.PfLoc, ImportLayout.PfLen);
        showId(id, true);
        if (id != id.toUpper())
            lowerCaseMessage();
    }
    showType(cut(ImportLayout.TypeLoc, 1));
    LblNegMsg->hide();
    bool negative = false;
    const QString amount = cut(ImportLayout.CashLoc, ImportLayout.CashLen);
    LblAmtVal[CashCol]->setText(ImportConvert::amountFault(amount).isEmpty()
                                    ? currencyText(amount, &negative)
                                    : InvalidValue);
    if (negative)
        LblNegMsg->show();
    const QString tax = cut(ImportLayout.CashTaxLoc, ImportLayout.CashTaxLen);
    LblTaxVal[CashCol]->setText(ImportConvert::taxFault(tax).isEmpty() ? currencyText(tax)
                                                                       : InvalidValue);
    showDate(cut(ImportLayout.DateLoc, ImportLayout.DateLen));
    if (record.trimmed().isEmpty() || ImportLayout.MemoLoc == 0)
        return;
    const int n = int(cut(ImportLayout.MemoLoc, ImportLayout.MemoLen).trimmed().size());
    fitMemo(Common::BlankCtrlChars(cut(ImportLayout.MemoLoc, n)));
}
