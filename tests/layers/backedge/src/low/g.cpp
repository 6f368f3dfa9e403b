// Qt Core's headers pass by either spelling; every other Qt module's header is refused.
#include <QImage>
#include <QString>
#include <QtCore/QDate>
#include <QtGui>
#include <QtWidgets/QWidget>
#include <qprinter.h>
#include <qstring.h>
#include <vector>
