/*
 * Runs the shared life cycle of every window. The first show that is not spontaneous fits the
 * window to its monitor, translates it unless fIgnorarIdioma is set, and restores its tool bars.
 * Every such show applies the user's fonts and colours before or after the form's own handler,
 * then reads the stored frame last, so a remembered position wins over the fit. Closing stores
 * bars and position before the form's close handler runs. Modal runs spin a local event loop until
 * the window hides; Terminar_Modal sets the result before closing, and a file-level counter tracks
 * nested runs.
 */
#include "widgets/tFormBase.h"

#include "widgets/Comandos.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>

// The call is queued, so the command runs on a later pass of the event loop, after the caller
// returns. Because destino is the context object, Qt drops the call if destino is destroyed before
// it runs.
void Publicar_Comando(tFormBase *destino, int comando, qint64 p1, qint64 p2)
{
    if (!destino)
        return;
    QMetaObject::invokeMethod(
        destino, [destino, comando, p1, p2] { destino->Atender_Comando(comando, p1, p2); },
        Qt::QueuedConnection);
}

tFormBase::tFormBase(QWidget *owner, Qt::WindowFlags flags) : QMainWindow(owner, flags) {}

void tFormBase::Atender_Comando(int, qint64, qint64) {}

// Example: monitor 1280x1024 and form 1400x800 gives width 1280*9/10 = 1152, with the height of
// 800 kept; the main window is shrunk here too.
QSize tFormBase::Ajuste_Pantalla(QSize forma, QSize monitor, bool principal)
{
    if (monitor.width() >= 700) {
        return QSize(forma.width() > monitor.width() ? monitor.width() * 9 / 10 : forma.width(),
                     forma.height() > monitor.height() ? monitor.height() * 9 / 10 : forma.height());
    }
    // An empty monitor would divide by zero below, and the main window keeps its size on narrow
    // monitors.
    if (principal || monitor.isEmpty())
        return forma;
    const int exceso = qMax((forma.width() - monitor.width()) * 100 / monitor.width(),
                            (forma.height() - monitor.height()) * 100 / monitor.height());
    if (exceso <= 0)
        return forma;
    // An excess of 100 % or more would leave no window at all: fit it instead.
    if (exceso >= 100)
        return forma.scaled(monitor, Qt::KeepAspectRatio);
    return forma * ((100 - exceso) / 100.0);
}

void tFormBase::Ajustar_A_Pantalla()
{
    // Uses the monitor's available area, which leaves out task bars, and resizes only top-level
    // windows.
    const QScreen *pantalla = screen();
    if (!pantalla || !isWindow())
        return;
    const QSize nuevo = Ajuste_Pantalla(size(), pantalla->availableSize(), Es_Principal());
    if (nuevo != size())
        resize(nuevo);
}

void tFormBase::Aplicar_Apariencia()
{
    const TVariablesForma &v = TVariablesForma::Global();
    // Only the family comes from FontForms; the form keeps its own point size.
    QFont fuente = font();
    fuente.setFamily(v.FontForms.family());
    setFont(fuente);
    // Combo lists show 15 rows below 800 pixels of screen width, 20 up to 1024 or with no screen,
    // and 25 above.
    const int filas = !screen() ? 20 : screen()->size().width() < 800 ? 15 : screen()->size().width() <= 1024 ? 20 : 25;
    for (QComboBox *cb : findChildren<QComboBox *>()) {
        cb->setFont(v.FontEdicion);
        cb->setMaxVisibleItems(filas);
    }
    for (QLineEdit *ed : findChildren<QLineEdit *>()) {
        // The line edit of an editable combo already took the combo's font.
        if (!qobject_cast<QComboBox *>(ed->parentWidget()))
            ed->setFont(v.FontEdicion);
    }
    for (QTextEdit *ed : findChildren<QTextEdit *>())
        ed->setFont(v.FontEdicion);
    for (QPlainTextEdit *ed : findChildren<QPlainTextEdit *>())
        ed->setFont(v.FontEdicion);
    for (QAbstractItemView *grid : findChildren<QAbstractItemView *>()) {
        // A view two levels below a combo box, as a combo's drop-down list is, keeps the combo's
        // look instead of the grid look.
        if (grid->parentWidget() && qobject_cast<QComboBox *>(grid->parentWidget()->parentWidget()))
            continue;
        grid->setFont(v.FontGrids);
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, v.ColorGrids);
        grid->setPalette(p);
        if (auto *tabla = qobject_cast<QTableView *>(grid))
            tabla->horizontalHeader()->setFont(v.FontCabeceraGrids);
    }
}

void tFormBase::Aplicar_Skin() {}

bool tFormBase::Recuerda_Posicion() const
{
    const TVariablesForma &v = TVariablesForma::Global();
    // Positions are kept only when the option is on and a file is named, and only for parentless
    // windows that are not flagged out.
    return v.PosicionVentanas && !v.FicheroPosiciones.isEmpty() && !sinPosicion_ && !parentWidget()
           && !dialogoCentrado_;
}

void tFormBase::Leer_Posicion()
{
    QSettings ini(TVariablesForma::Global().FicheroPosiciones, QSettings::IniFormat);
    // Entries are grouped by objectName, so forms sharing a name share one stored frame.
    ini.beginGroup(objectName());
    // No Left key means nothing was ever stored; the fitted size stays.
    if (!ini.contains(QStringLiteral("Left")))
        return;
    const int left = ini.value(QStringLiteral("Left")).toInt();
    const int top = ini.value(QStringLiteral("Top")).toInt();
    const int width = ini.value(QStringLiteral("Width")).toInt();
    const int height = ini.value(QStringLiteral("Height")).toInt();
    // Every value must be set: a 0 means the window was never placed by the user.
    if (left != 0 && top != 0 && width != 0 && height != 0) {
        move(left, top);
        resize(width, height);
    }
    // The maximized flag applies even when the frame was not restored; otherwise maximized and
    // minimized are cleared.
    if (ini.value(QStringLiteral("Maximized")).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void tFormBase::Grabar_Posicion()
{
    QSettings ini(TVariablesForma::Global().FicheroPosiciones, QSettings::IniFormat);
    ini.beginGroup(objectName());
    // The frame is stored only in the normal state, so a maximized window keeps its last normal
    // frame for next time, while the flag is always written.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        ini.setValue(QStringLiteral("Left"), pos().x());
        ini.setValue(QStringLiteral("Top"), pos().y());
        ini.setValue(QStringLiteral("Width"), width());
        ini.setValue(QStringLiteral("Height"), height());
    }
    ini.setValue(QStringLiteral("Maximized"), isMaximized());
}

// Tool bar layouts go to the form's section of the position file too.
void tFormBase::Leer_Barras()
{
    const QString fichero = TVariablesForma::Global().FicheroPosiciones;
    // Only direct child tool bars count, which are the bars the main window's state describes.
    if (fichero.isEmpty() || findChildren<QToolBar *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    QSettings ini(fichero, QSettings::IniFormat);
    // The key sits under the form's objectName group; with no stored state the layout is left as
    // built.
    restoreState(ini.value(objectName() + QStringLiteral("/Barras")).toByteArray());
}

void tFormBase::Grabar_Barras()
{
    const QString fichero = TVariablesForma::Global().FicheroPosiciones;
    if (fichero.isEmpty() || findChildren<QToolBar *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    QSettings ini(fichero, QSettings::IniFormat);
    ini.setValue(objectName() + QStringLiteral("/Barras"), saveState());
}

void tFormBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shows from the window system, such as restoring from minimized, redo none of this.
    if (event->spontaneous())
        return;
    const bool primera = !mostrada_;
    mostrada_ = true;
    if (primera) {
        Ajustar_A_Pantalla();
        if (!fIgnorarIdioma)
            Leer_Idioma(this);
        Leer_Barras();
    }
    if (aparienciaPrimero_)
        Aplicar_Apariencia();
    Al_Mostrar();
    if (!aparienciaPrimero_)
        Aplicar_Apariencia();
    if (Recuerda_Posicion())
        Leer_Posicion();
}

void tFormBase::closeEvent(QCloseEvent *event)
{
    // Bars and position are saved before Al_Cerrar so the form's close handler cannot change what
    // was on screen.
    Grabar_Barras();
    if (Recuerda_Posicion())
        Grabar_Posicion();
    Al_Cerrar();
    QMainWindow::closeEvent(event);
}

namespace {
// Shared by all forms; each Mostrar_Modal raises it for the length of its loop, so nested runs
// stack.
int modalesEnCurso = 0;
}

int tFormBase::Modales_En_Curso()
{
    return modalesEnCurso;
}

void tFormBase::Mostrar_Modal()
{
    QEventLoop bucle;
    QPointer<tFormBase> yo(this);
    setWindowModality(Qt::ApplicationModal);
    // Closing must only hide the window; deleting it would end the loop with this gone.
    setAttribute(Qt::WA_DeleteOnClose, false);
    show();
    ++modalesEnCurso;
    // Closing hides the window; the loop ends with it.
    while (yo && isVisible())
        bucle.processEvents(QEventLoop::WaitForMoreEvents);
    // Lowered even when the window was destroyed during the run, since only a file-level counter
    // is touched.
    --modalesEnCurso;
}

int tFormBase::Ejecutar_Modal()
{
    // Preset so that closing by any path other than Terminar_Modal yields mrCancelar.
    resultadoModal_ = mrCancelar;
    enModal_ = true;
    QPointer<tFormBase> yo(this);
    Mostrar_Modal();
    // A window destroyed during the run returns mrCancelar without touching its members.
    if (!yo)
        return mrCancelar;
    enModal_ = false;
    return resultadoModal_;
}

void tFormBase::Terminar_Modal(int resultado)
{
    // Stored before close so Ejecutar_Modal reads it once the loop ends on the hide.
    resultadoModal_ = resultado;
    close();
}

void tFormBase::keyPressEvent(QKeyEvent *event)
{
    // Only unmodified keys that no focused child consumed reach here. Enter clicks the first
    // default push button in findChildren order that is visible and enabled, and anything else
    // goes to the base handler.
    if (enModal_ && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            Cancelar_Modal();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            for (QPushButton *boton : findChildren<QPushButton *>()) {
                if (boton->isDefault() && boton->isVisible() && boton->isEnabled()) {
                    boton->click();
                    return;
                }
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}
