#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Text helpers shared by every window: the Spanish-aware case rule (also the
// rule of the database's upper and lower), list splitting and accelerator keys.

// ASCII letters and á é í ñ ó ú change case; every other character is kept.
QString Mayusculas(const QString &texto);
QString Minusculas(const QString &texto);
QChar Mayuscula(QChar c);
QChar Minuscula(QChar c);

// The first character raised, the rest unchanged.
QString Primera_Mayuscula(const QString &texto);

// Clears the list and adds the pieces between ";"; a trailing ";" adds nothing.
void Separar_Lista(const QString &texto, QStringList &lista);

// The character after the first "&", raised; a null character when there is none.
QChar Tecla_Rapida(const QString &titulo);

// Every a becomes b; a null b removes every a.
QString Reemplazar_Caracter(const QString &texto, QChar a, QChar b);

int Contar_Caracter(const QString &texto, QChar a);
