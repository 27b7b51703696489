/*
 * Gives cell styles an equality test, a one-line text summary and a hash. Every field the hash
 * reads is also compared by operator==, so equal styles always hash equal and the style can key Qt
 * hashed containers. Resumen prints only the parts that differ from the defaults.
 */
#include "formats/workbook/EstiloCelda.h"

#include <QStringList>

namespace {
QString Nombre_Color(TColor c)
{
    // Masks off the alpha byte and pads to six lowercase hex digits, so Color_Celda(255, 255, 0)
    // prints as #ffff00.
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QChar(u'0'));
}
}

bool TEstiloCelda::operator==(const TEstiloCelda &o) const
{
    for (int i = 0; i < NumBordes; ++i)
        if (bordes[i] != o.bordes[i] || colorBordes[i] != o.colorBordes[i])
            return false;
    return fuente == o.fuente && tamanoDecimas == o.tamanoDecimas && color == o.color && negrita == o.negrita
        && cursiva == o.cursiva && subrayado == o.subrayado && tachado == o.tachado
        && alineacion == o.alineacion && vertical == o.vertical && ajustar == o.ajustar
        && formato == o.formato && relleno == o.relleno;
}

QString TEstiloCelda::Resumen() const
{
    // Tenths are divided by 10.0, so 115 shows as 11.5 and 100 as 10.
    QStringList p{fuente, QString::number(tamanoDecimas / 10.0)};
    if (color != kColorAuto)
        p << QStringLiteral("color=") + Nombre_Color(color);
    if (negrita)
        p << QStringLiteral("bold");
    if (cursiva)
        p << QStringLiteral("italic");
    if (subrayado)
        p << QStringLiteral("underline");
    if (tachado)
        p << QStringLiteral("strike");
    // Indexed by the enum value; General owns the empty slot, which the check below never reaches.
    static const char *const horizontales[] = {"", "left", "center", "right", "fill", "justify"};
    if (alineacion != Alineacion::General)
        p << QString::fromLatin1(horizontales[int(alineacion)]);
    // Abajo is the default, holds the empty slot and is skipped below.
    static const char *const verticales[] = {"top", "vcenter", "", "vjustify"};
    if (vertical != AlineacionVertical::Abajo)
        p << QString::fromLatin1(verticales[int(vertical)]);
    if (ajustar)
        p << QStringLiteral("wrap");
    if (formato != QLatin1String("General"))
        p << QStringLiteral("fmt=") + formato;
    QString b;
    for (int i = 0; i < NumBordes; ++i)
        if (bordes[i] != Linea::Ninguna)
            b += QChar("LRTB"[i]) + QString::number(int(bordes[i]));
    if (!b.isEmpty())
        p << QStringLiteral("border=") + b;
    if (relleno != kColorAuto)
        p << QStringLiteral("fill=") + Nombre_Color(relleno);
    return p.join(u' ');
}

size_t qHash(const TEstiloCelda &e, size_t semilla)
{
    // Border colours are left out of the hash, so styles that differ only there collide but still
    // compare unequal.
    return qHashMulti(semilla, e.fuente, e.tamanoDecimas, e.color, e.negrita, e.cursiva, e.subrayado,
                      e.tachado, int(e.alineacion), int(e.vertical), e.ajustar, e.formato, e.relleno,
                      int(e.bordes[0]), int(e.bordes[1]), int(e.bordes[2]), int(e.bordes[3]));
}
