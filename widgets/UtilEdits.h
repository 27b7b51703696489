#pragma once
// Input helpers: attach the shared handlers of tClaseAux to edits so that windows need
// no validation or focus colouring of their own.

#include <QString>

class QLineEdit;
class QWidget;

// Numeric key filter; tag = decimals + 10 × signed.
void Preparar_Edit_Numerico(QLineEdit *edit, int decimales, bool conSigno);
// Time mask (24- or 12-hour clock), AM/PM and arrow keys, and the check on exit.
void Preparar_Edit_Hora(QLineEdit *edit);
// Focus colour for every editable control inside the container.
void Instalar_Resalte_Foco(QWidget *contenedor);

// Empty is valid; otherwise the text must convert. Failures are told to the user.
bool Validar_Real(const QString &texto);
bool Validar_Entero(const QString &texto);
// Outcome of the last validation; reading it sets it back to true.
bool Ultima_Validacion_Correcta();
