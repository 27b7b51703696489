#pragma once

// Controls shared by the record editors (diary entry, member): named
// buttons and parts, and the look-up lists of (Id, name) rows.

#include "data/Funcion.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QTextEdit;
class QPushButton;
class QWidget;
class Sesion;

namespace ControlesEditor {

QPushButton *Boton(const char *nombre, const QString &texto, QWidget *padre, const QString &hint = {});

// A form row of a control with buttons beside it; the label's mnemonic
// focuses the control.
void Fila_Con_Botones(QFormLayout *form, const QString &etiqueta, QWidget *control, std::initializer_list<QWidget *> botones);

template <typename T>
T *Control(const char *nombre, QWidget *padre)
{
    auto *c = new T(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Fills the list from "select Id, name …", keeping the chosen key.
void Llenar_Lista(QComboBox *combo, Sesion &sesion, const QString &sql);
void Poner_Lista(QComboBox *combo, const QVariant &clave);
// The key of the combo's row, null when its text names none.
QVariant Clave_Lista(const QComboBox *combo);
// A name typed into an editable look-up that its list does not hold is
// offered to the list of `funcion` (the list's editor opens with it); the
// new row is then chosen. False when the text stays unknown.
bool Alta_Lista(QWidget *owner, QComboBox *combo, TFuncion funcion, Sesion &sesion, const QString &sql);
// The SQL of a look-up list's rows of a function.
QString Sql_Lista(TFuncion funcion);

// The view-mode navigator: first, previous, next, last (steps 0 to 3).
QWidget *Crear_Navegador(std::function<void(int)> navegar, QList<QWidget *> &botones);
// A document field (RTF, or plain text) shown read-only.
void Mostrar_Rtf(QTextEdit *vista, const QByteArray &rtf);
// A picture field shown whole with its size; an unreadable one is logged.
void Mostrar_Jpeg(QLabel *imagen, QLabel *tamano, const QByteArray &jpeg);

}  // namespace ControlesEditor
