/*
 * Applies rows of the language table to a component's children: Leer_Idioma takes the rows keyed
 * by the component's runtime class name, Aplicar_Filas finds each named child and Aplicar_Fila
 * routes the row's field to a caption, hint, item list or property setter. Windows carry a
 * translated flag checked before and set after, so a window is translated once; other objects are
 * translated on every call. Problems go to the developer message hook, or to the Qt warning log
 * when none is set.
 */
#include "widgets/Idioma.h"

#include "data/TablaIdioma.h"
#include "widgets/VariablesForma.h"
#include "widgets/tFormBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

void Mensaje(const QString &texto)
{
    const auto &aviso = TVariablesForma::Global().Mensaje_Desarrollador;
    if (aviso)
        aviso(texto);
    else
        qWarning().noquote() << texto;
}

// "short|long": the tool tip is the short part, the status-bar text the long one.
void Poner_Hint(QObject *c, const QString &hint)
{
    // Example: "Save|Saves the record" gives the tool tip "Save" and the status text "Saves the
    // record"; a hint without a bar sets both to the whole text.
    const int barra = hint.indexOf(u'|');
    const QString corto = barra < 0 ? hint : hint.left(barra);
    const QString largo = barra < 0 ? hint : hint.mid(barra + 1);
    if (auto *a = qobject_cast<QAction *>(c)) {
        a->setToolTip(corto);
        a->setStatusTip(largo);
    } else if (auto *w = qobject_cast<QWidget *>(c)) {
        w->setToolTip(corto);
        w->setStatusTip(largo);
    }
}

void Poner_Caption(QObject *c, const QString &texto)
{
    // Actions, menus, group boxes and tool bars are tested before the generic text property; any
    // other widget without that property, such as a window, gets its title.
    if (auto *a = qobject_cast<QAction *>(c))
        a->setText(texto);
    else if (auto *m = qobject_cast<QMenu *>(c))
        m->setTitle(texto);
    else if (auto *g = qobject_cast<QGroupBox *>(c))
        g->setTitle(texto);
    else if (auto *t = qobject_cast<QToolBar *>(c))
        t->setWindowTitle(texto);
    else if (c->metaObject()->indexOfProperty("text") >= 0)
        c->setProperty("text", texto);
    else if (auto *w = qobject_cast<QWidget *>(c))
        w->setWindowTitle(texto);
}

QList<QRadioButton *> Botones_Radio(QGroupBox *g)
{
    return g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

void Poner_Items(QObject *c, const QStringList &lineas)
{
    if (auto *cb = qobject_cast<QComboBox *>(c)) {
        // The current index is kept, capped at the new last item: index 4 with three lines becomes
        // 2, and -1 stays -1.
        const int actual = cb->currentIndex();
        cb->clear();
        cb->addItems(lineas);
        cb->setCurrentIndex(qMin(actual, cb->count() - 1));
    } else if (auto *tw = qobject_cast<QTabWidget *>(c)) {
        // Tabs beyond the row's lines, or lines beyond the tabs, are left alone.
        for (int i = 0; i < tw->count() && i < lineas.size(); ++i)
            tw->setTabText(i, lineas[i]);
    } else if (auto *tb = qobject_cast<QTabBar *>(c)) {
        for (int i = 0; i < tb->count() && i < lineas.size(); ++i)
            tb->setTabText(i, lineas[i]);
    } else if (auto *lw = qobject_cast<QListWidget *>(c)) {
        lw->clear();
        lw->addItems(lineas);
    } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
        const auto botones = Botones_Radio(g);
        // On a count mismatch no radio button is renamed.
        if (botones.size() != lineas.size()) {
            Mensaje(QStringLiteral("Número de campos no coincide en tcxRadioGroup ") + c->objectName());
            return;
        }
        for (int i = 0; i < botones.size(); ++i)
            botones[i]->setText(lineas[i]);
    }
}

void Aplicar_Fila(QObject *c, const QString &campo, const QString &texto)
{
    // Field names other than these five are ignored; the last two set the property of that same
    // name.
    if (campo == QLatin1String("Caption"))
        Poner_Caption(c, texto);
    else if (campo == QLatin1String("Hint"))
        Poner_Hint(c, texto);
    else if (campo == QLatin1String("Items"))
        Poner_Items(c, texto.split(u'\n'));
    else if (campo == QLatin1String("DisplayLabel") || campo == QLatin1String("Titulo"))
        c->setProperty(campo.toLatin1().constData(), texto);
}

QObject *Buscar(QObject *raiz, const QString &nombre)
{
    return raiz->findChild<QObject *>(nombre);
}

// Drop-down tool buttons are switched to plain and back so their arrow is redrawn.
void Redibujar_Desplegables(QObject *raiz)
{
    for (QToolButton *b : raiz->findChildren<QToolButton *>()) {
        if (b->popupMode() != QToolButton::MenuButtonPopup)
            continue;
        b->setPopupMode(QToolButton::DelayedPopup);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Rows of `forma` set the parts of `raiz` found by object name.
void Aplicar_Filas(QObject *raiz, const QString &forma, const TTablaIdioma &tabla)
{
    QString ultimoNombre;
    QObject *c = nullptr;
    for (const TTablaIdioma::Fila &fila : tabla.Filas(forma)) {
        // The child is searched again only when the control name changes, or when the last search
        // found nothing.
        if (fila.sControl != ultimoNombre || !c) {
            ultimoNombre = fila.sControl;
            c = fila.sControl.isEmpty() ? nullptr : Buscar(raiz, fila.sControl);
        }
        if (!c) {
            // A row whose control is empty or not found only counts when its field is FormCaption,
            // which becomes the root window's title.
            if (fila.sCampo == QLatin1String("FormCaption") && fila.sTraduccion) {
                if (auto *w = qobject_cast<QWidget *>(raiz))
                    w->setWindowTitle(*fila.sTraduccion);
            }
            continue;
        }
        if (!fila.sTraduccion) {
            Mensaje(QStringLiteral("Campo ") + fila.sControl + u'.' + fila.sCampo + QStringLiteral(" no traducido"));
            continue;
        }
        Aplicar_Fila(c, fila.sCampo, *fila.sTraduccion);
    }
}

}  // namespace

void Leer_Idioma(QObject *componente)
{
    Leer_Idioma(componente, TTablaIdioma::Global());
}

void Leer_Idioma(QObject *componente, const TTablaIdioma &tabla)
{
    auto *forma = qobject_cast<tFormBase *>(componente);
    if (forma && forma->Traducida())
        return;
    if (!tabla.Abierta()) {
        Mensaje(QStringLiteral("Error %1.Leer_Idioma: base de datos de idioma cerrada").arg(componente->objectName()));
        return;
    }
    // The key is the runtime class name, so a derived window reads its own rows, not its base
    // class's.
    Aplicar_Filas(componente, QString::fromLatin1(componente->metaObject()->className()), tabla);
    Redibujar_Desplegables(componente);
    if (forma)
        forma->Marcar_Traducida();
}

void Leer_Idioma_Compartido(QObject *raiz, const QString &forma)
{
    // With the table closed it returns silently, unlike Leer_Idioma, which reports it.
    if (TTablaIdioma::Global().Abierta())
        Aplicar_Filas(raiz, forma, TTablaIdioma::Global());
}

void Marcar_Dato(QObject *objeto)
{
    // A dynamic property, so any QObject can carry the mark; Es_Dato reads false for objects never
    // marked.
    objeto->setProperty("kqDato", true);
}

bool Es_Dato(const QObject *objeto)
{
    return objeto->property("kqDato").toBool();
}
