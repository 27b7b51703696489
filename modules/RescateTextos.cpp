/*
 * Collects what a window's text fields show into "label:\ntext" blocks and writes them, under the
 * window title and the current time, to a new UTF-8 text file. Textos first pairs each QLabel that
 * has a buddy with that buddy, then adds text areas no label points at, titled by their tab page.
 * Texto_Control reads each control by its widget type, and Guardar wraps the result in a file. A
 * line edit whose echo mode is not Normal yields no text, so its content never reaches the file.
 */
#include "modules/RescateTextos.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace {

QString Texto_Control(const QWidget *control)
{
    // Any echo mode other than Normal gives empty text, and Textos skips empty texts.
    if (const auto *e = qobject_cast<const QLineEdit *>(control))
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(control))
        return p->toPlainText();
    if (const auto *t = qobject_cast<const QTextEdit *>(control))
        return t->toPlainText();
    if (const auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    // For a spin box this is the text as displayed, including any prefix and suffix.
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(control))
        return s->text();
    // Other widgets, such as buttons or check boxes, give empty text and so are skipped.
    return {};
}

bool Es_Area(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// The title of the tab page that holds the control; empty outside pages.
QString Pestana(const QWidget *control)
{
    // Walks up from the control to find the page widget: the one whose parent is a QStackedWidget
    // inside a QTabWidget. indexOf then gives that page's tab, and tabText gives its title.
    for (const QWidget *w = control; w && w->parentWidget(); w = w->parentWidget())
        if (qobject_cast<const QStackedWidget *>(w->parentWidget()))
            if (const auto *pestanas = qobject_cast<const QTabWidget *>(w->parentWidget()->parentWidget()))
                return pestanas->tabText(pestanas->indexOf(const_cast<QWidget *>(w)));
    return {};
}

}  // namespace

namespace RescateTextos {

QString Textos(const QWidget &ventana)
{
    QList<std::pair<QString, const QWidget *>> campos;
    QList<const QWidget *> rotulados;
    // Labelled fields come first, in findChildren order. rotulados keeps their buddies so that the
    // area loop below does not list them a second time.
    for (const QLabel *rotulo : ventana.findChildren<QLabel *>())
        if (rotulo->buddy()) {
            campos.append({rotulo->text(), rotulo->buddy()});
            rotulados << rotulo->buddy();
        }
    // A page's own text area (notes, document) goes by the page's title.
    for (const QWidget *w : ventana.findChildren<QWidget *>())
        if (Es_Area(w) && !rotulados.contains(w))
            campos.append({Pestana(w), w});
    QString r;
    QStringList areas;
    for (auto [etiqueta, control] : campos) {
        const QString texto = Texto_Control(control).trimmed();
        // Fields with no text are left out. So are text areas outside any tab page, because
        // Pestana gives them an empty title.
        if (texto.isEmpty() || etiqueta.isEmpty())
            continue;
        // A text area that mirrors another one on a second page is written once.
        const bool area = Es_Area(control);
        if (area && areas.contains(texto))
            continue;
        if (area)
            areas << texto;
        // Drops the mnemonic markers, so a label "&Notas" is written as "Notas".
        etiqueta.remove(QLatin1Char('&'));
        r += etiqueta + QStringLiteral(":\n") + texto + QStringLiteral("\n\n");
    }
    return r;
}

std::optional<QString> Guardar(const QWidget &ventana, const QString &carpeta)
{
    const QString textos = Textos(ventana);
    if (textos.isEmpty())
        return std::nullopt;
    const QDateTime ahora = QDateTime::currentDateTime();
    // The quoted part of the format is literal text, so base is the folder path plus "Recuperado "
    // and the date and time digits, with no extension yet.
    const QString base = QDir(carpeta).filePath(ahora.toString(QStringLiteral("'Recuperado 'yyyyMMdd-hhmmss")));
    QString nombre = base + QStringLiteral(".txt");
    // If the name is taken, tries "<base> (2).txt", then "<base> (3).txt", and so on, until a free
    // name is found.
    for (int n = 2; QFileInfo::exists(nombre); ++n)
        nombre = QStringLiteral("%1 (%2).txt").arg(base).arg(n);
    QSaveFile fichero(nombre);
    // An empty path, as distinct from nullopt, tells the caller there was text but the file could
    // not be written.
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    const QString cabecera = ventana.windowTitle() + QLatin1Char('\n')
                             + ahora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("\n\n");
    fichero.write((cabecera + textos).toUtf8());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file behind.
    return fichero.commit() ? nombre : QString();
}

}  // namespace RescateTextos
