// Taking a balance from a Sablemere or Dunnockay Pro data file, for both transaction windows: the
// start folder, the `splash` window when none is known, the file dialog, the readers and their
// messages.
#pragma once

#include "platform/currency.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The window shown when no folder of those products is known. Its answer is its own result:
// Accepted after "Browse...", Rejected when closed otherwise.
class splash : public QDialog
{
    Q_OBJECT
public:
    explicit splash(QWidget *parent = nullptr);

    QLabel *LblText;
    QPushButton *Command1;
    // Per product: name, description and the "Learn More >" link (hidden without an address).
    QLabel *LblSablemere;
    QLabel *LblDunnockay;
    QLabel *LinkSablemere;
    QLabel *LinkDunnockay;
};

namespace BalanceImport {

struct Balance
{
    int day = 0;
    Currency amount;
};

// The captions of the button that takes a balance from such a file: each transaction window
// words it its own way (the multi-portfolio window's opens a file dialog, hence its dots); both
// share the tool tip.
inline const QString PortfButtonCaption =
    QStringLiteral("Add Balance Record from Sablemere™ or Dunnockay™");
inline const QString PortfMultButtonCaption =
    QStringLiteral("Add Balance Record from Sablemere or Dunnockay...");
inline const QString ButtonTip =
    QStringLiteral("Import Balance from a Sablemere or Dunnockay file");

// The chosen file's balance; nothing when the user cancelled, closed `splash`, or the file gave
// no balance (after the messages).
std::optional<Balance> chooseAndRead(QWidget *parent);

// Tests: runs instead of showing `splash` modally and gives its result.
std::function<int(splash &)> &splashForTest();

} // namespace BalanceImport
