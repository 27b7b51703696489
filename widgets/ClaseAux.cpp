/*
 * A single shared event filter gives line edits numeric key filtering or 12-hour time entry, and
 * gives controls a focus color. Its settings for each control live in dynamic properties.
 * Atender_Numerico, Atender_Hora and Atender_Foco mark a control and install the filter;
 * eventFilter sends key presses to the time or numeric handler and focus changes to Evento_Foco. A
 * failed time validation is kept in m_ultimaValidacionCorrecta until Leer_Validacion reads and
 * resets it, and it sends focus back to the control.
 */
#include "widgets/ClaseAux.h"

#include "core/ConvencionesFecha.h"
#include "widgets/Avisos.h"
#include "widgets/OpcionesVisuales.h"
#include "widgets/UtilControles.h"
#include "widgets/ValidacionEntrada.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

namespace {

// Once set, a property marks a control as already filtered, so the filter is not installed again.
const char *const kTag = "kqTag";
const char *const kHora = "kqHora";
const char *const kResalte = "kqResalte";
// Holds the control's own color while the control is highlighted; it is valid only between
// Entrada_Foco and Salida_Foco.
const char *const kColorPrevio = "kqColorPrevio";

// A key that types a character: not Tab, Backtab, Return, Enter or Escape, and pressed without
// Ctrl, Alt or Meta, so shortcuts pass through unfiltered.
bool Es_Tecla_De_Texto(const QKeyEvent *evento)
{
    if (evento->text().isEmpty())
        return false;
    switch (evento->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        return false;
    default:
        return !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

bool Es_Cambio_De_Ventana(const QFocusEvent *evento)
{
    return evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason;
}

} // namespace

tClaseAux &tClaseAux::Instancia()
{
    // Created on first use and shared by every control.
    static tClaseAux instancia;
    return instancia;
}

bool tClaseAux::Leer_Validacion()
{
    const bool correcta = m_ultimaValidacionCorrecta;
    // Reading resets the flag to true, so each failed validation is seen by one reader only.
    m_ultimaValidacionCorrecta = true;
    return correcta;
}

void tClaseAux::Atender_Numerico(QLineEdit *edit, int tag)
{
    // The filter is installed only on the first call; later calls just change the tag.
    if (!edit->property(kTag).isValid())
        edit->installEventFilter(this);
    edit->setProperty(kTag, tag);
}

void tClaseAux::Atender_Hora(QLineEdit *edit)
{
    if (!edit->property(kHora).toBool())
        edit->installEventFilter(this);
    edit->setProperty(kHora, true);
}

void tClaseAux::Atender_Foco(QWidget *control)
{
    // Read-only controls are never highlighted, and a control already marked is not filtered
    // twice.
    if (control->property(kResalte).toBool() || Es_Solo_Lectura(control))
        return;
    control->setProperty(kResalte, true);
    control->installEventFilter(this);
}

bool tClaseAux::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *control = qobject_cast<QWidget *>(objeto);
    if (!control)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(control);
    const bool esHora = edit && edit->property(kHora).toBool();
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // A time edit takes priority over a numeric tag on the same edit.
        if (esHora)
            return Tecla_Hora(edit, tecla);
        if (edit && edit->property(kTag).isValid())
            return Tecla_Numerica(edit, tecla);
        // A key is consumed only when a handler returns true; otherwise the edit handles it as
        // usual.
        return false;
    }
    case QEvent::KeyRelease:
        if (esHora)
            Flecha_Hora(edit, static_cast<QKeyEvent *>(evento));
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        Evento_Foco(control, static_cast<QFocusEvent *>(evento));
        return false;
    default:
        return false;
    }
}

void tClaseAux::Evento_Foco(QWidget *control, QFocusEvent *evento)
{
    const bool resalte = control->property(kResalte).toBool();
    if (evento->type() == QEvent::FocusIn) {
        // A saved color means the control is still highlighted, so a second FocusIn does not store
        // the highlight as the previous color.
        if (resalte && !control->property(kColorPrevio).isValid())
            Entrada_Foco(control);
        return;
    }
    // Switching windows or opening a popup is not leaving the control.
    if (Es_Cambio_De_Ventana(evento))
        return;
    auto *edit = qobject_cast<QLineEdit *>(control);
    // A time edit is validated, and Validar_Hora restores a saved color itself.
    if (edit && edit->property(kHora).toBool())
        Validar_Hora(edit);
    else if (resalte)
        Salida_Foco(control);
}

bool tClaseAux::Tecla_Numerica(QLineEdit *edit, QKeyEvent *evento)
{
    if (edit->isReadOnly() || !Es_Tecla_De_Texto(evento))
        return false;
    // Judge the text as it will be once the selection is replaced.
    QString texto = edit->text();
    int cursor = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        cursor = edit->selectionStart();
        texto.remove(cursor, edit->selectedText().size());
    }
    // Only the first character of the key's text is judged.
    const QChar tecla = evento->text().at(0);
    const auto entrada = Filtrar_Tecla_Numerica(texto, cursor, tecla, edit->property(kTag).toInt(),
                                                QLocale().decimalPoint().at(0));
    // No character swallows the key. The same character lets the edit insert it as usual. Any
    // other character is inserted in its place and the key is swallowed.
    if (!entrada)
        return true;
    if (*entrada == tecla)
        return false;
    edit->insert(QString(*entrada));
    return true;
}

bool tClaseAux::Tecla_Hora(QLineEdit *edit, QKeyEvent *evento)
{
    const TOpcionesVisuales &op = Opciones_Visuales();
    // Only in 12-hour mode; otherwise every key reaches the edit untouched.
    if (!Convenciones_Fecha().fHora12 || edit->isReadOnly() || !Es_Tecla_De_Texto(evento))
        return false;
    const QString texto = edit->displayText();
    const TTeclaHora r = Tecla_Hora12(texto, edit->cursorPosition(), evento->text().at(0), op.TextoAM, op.TextoPM);
    if (r.texto) {
        // Flash the change: the bare time first, the new AM/PM text 100 ms later.
        edit->setText(texto.left(5));
        const QString nuevo = *r.texto;
        // With edit as context, the timer is dropped if the edit is destroyed first. The cursor
        // goes to position 6, one past the five characters kept above.
        QTimer::singleShot(100, edit, [edit, nuevo] {
            edit->setText(nuevo);
            edit->setCursorPosition(6);
        });
    }
    // The key is consumed as Tecla_Hora12 decides, even when the text did not change.
    return r.consumir;
}

void tClaseAux::Flecha_Hora(QLineEdit *edit, QKeyEvent *evento)
{
    // Handled on key release, after the edit has already seen the press.
    if (edit->isReadOnly() || (evento->key() != Qt::Key_Up && evento->key() != Qt::Key_Down))
        return;
    const TOpcionesVisuales &op = Opciones_Visuales();
    const int cursor = edit->cursorPosition();
    const auto nuevo = ::Flecha_Hora(edit->displayText(), cursor, evento->key() == Qt::Key_Up,
                                     Convenciones_Fecha().fHora12, op.TextoAM, op.TextoPM);
    if (!nuevo)
        return;
    edit->setText(*nuevo);
    // setText moves the cursor to the end, so it is put back where it was.
    edit->setCursorPosition(cursor);
}

void tClaseAux::Validar_Hora(QLineEdit *edit)
{
    const TOpcionesVisuales &op = Opciones_Visuales();
    const QString crudo = edit->displayText();
    const TValidacionHora r = Validar_Texto_Hora(crudo, Convenciones_Fecha().fHora12, op.TextoAM, op.TextoPM);
    // The result is recorded first, so that Salida_Foco or Leer_Validacion below sees it.
    Poner_Validacion(r.valida);
    if (r.texto)
        edit->setText(*r.texto);
    // Kind 2 is a warning, and it quotes the text as typed.
    if (!r.valida)
        Avisar(QString(), QStringLiteral("\"%1\" is not a valid time").arg(crudo), 2);
    // With a saved color, Salida_Foco restores it and does the refocus check; otherwise the check
    // happens here. Either way Leer_Validacion resets the flag.
    if (edit->property(kColorPrevio).isValid())
        Salida_Foco(edit);
    else if (!Leer_Validacion())
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

void tClaseAux::Entrada_Foco(QWidget *control)
{
    // Disabled and read-only controls keep their own color.
    if (Es_Solo_Lectura(control) || !control->isEnabled())
        return;
    control->setProperty(kColorPrevio, Color_Control(control));
    Poner_Color_Control(control, Opciones_Visuales().ColorCamposConFoco);
}

void tClaseAux::Salida_Foco(QWidget *control)
{
    const QVariant previo = control->property(kColorPrevio);
    if (previo.isValid()) {
        Poner_Color_Control(control, previo.value<QColor>());
        control->setProperty(kColorPrevio, QVariant());
    }
    // Focus returns on a later pass of the event loop, after the current focus change has
    // finished.
    if (!Leer_Validacion())
        QTimer::singleShot(0, control, [control] { control->setFocus(); });
}
