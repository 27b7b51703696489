#include "services/IconosPrograma.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace IconosPrograma {

namespace {

struct Dibujo {
    QColor color;
    QString letra;
};

// A coloured rounded tile with a glyph: one colour per family of actions.
const QHash<QString, Dibujo> &Dibujos()
{
    static const QHash<QString, Dibujo> d = {
        {QStringLiteral("Programa"), {QColor(0x1E, 0x4E, 0x8C), QStringLiteral("K")}},
        {QStringLiteral("AccMiembros"), {QColor(0x2E, 0x7D, 0x32), QStringLiteral("M")}},
        {QStringLiteral("AccBdPpal"), {QColor(0x1E, 0x4E, 0x8C), QStringLiteral("D")}},
        {QStringLiteral("AccFotos"), {QColor(0xB2, 0x3A, 0x48), QStringLiteral("I")}},
        {QStringLiteral("AccAux"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("A")}},
        {QStringLiteral("AccTipos"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("G")}},
        {QStringLiteral("AccGrupos"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("E")}},
        {QStringLiteral("AccAgenda"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("C")}},
        {QStringLiteral("AccPaises"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("P")}},
        {QStringLiteral("AccBuscar"), {QColor(0xC7, 0x7C, 0x02), QStringLiteral("?")}},
        {QStringLiteral("AccLocalizar"), {QColor(0xC7, 0x7C, 0x02), QStringLiteral("L")}},
        {QStringLiteral("AccWPTools"), {QColor(0x00, 0x6D, 0x77), QStringLiteral("T")}},
        {QStringLiteral("AccHojaCalc"), {QColor(0x00, 0x6D, 0x77), QStringLiteral("S")}},
        {QStringLiteral("AccCalculadora"), {QColor(0x00, 0x6D, 0x77), QStringLiteral("=")}},
        {QStringLiteral("AccOpciones"), {QColor(0x55, 0x5B, 0x66), QStringLiteral("O")}},
        {QStringLiteral("AccBackup"), {QColor(0x55, 0x5B, 0x66), QStringLiteral("B")}},
        {QStringLiteral("AccRestore"), {QColor(0x55, 0x5B, 0x66), QStringLiteral("R")}},
        {QStringLiteral("AccBarraTareas"), {QColor(0x55, 0x5B, 0x66), QStringLiteral("_")}},
        {QStringLiteral("AccF1"), {QColor(0x1E, 0x88, 0xE5), QStringLiteral("?")}},
        {QStringLiteral("AccSalir"), {QColor(0x9E, 0x2A, 0x2B), QStringLiteral("X")}},
        {QStringLiteral("AccEditar"), {QColor(0x1E, 0x4E, 0x8C), QStringLiteral("\u270E")}},
        {QStringLiteral("AccCrear"), {QColor(0x2E, 0x7D, 0x32), QStringLiteral("+")}},
        {QStringLiteral("AccCopiar"), {QColor(0x2E, 0x7D, 0x32), QStringLiteral("C")}},
        {QStringLiteral("AccEliminar"), {QColor(0x9E, 0x2A, 0x2B), QStringLiteral("\u2212")}},
        {QStringLiteral("AccInformes"), {QColor(0x55, 0x5B, 0x66), QStringLiteral("P")}},
        {QStringLiteral("AccRepBuscar"), {QColor(0xC7, 0x7C, 0x02), QStringLiteral("R")}},
        {QStringLiteral("AccPrimerReg"), {QColor(0x1E, 0x88, 0xE5), QStringLiteral("\u00AB")}},
        {QStringLiteral("AccPagAnt"), {QColor(0x1E, 0x88, 0xE5), QStringLiteral("\u2039")}},
        {QStringLiteral("AccPagSig"), {QColor(0x1E, 0x88, 0xE5), QStringLiteral("\u203A")}},
        {QStringLiteral("AccUltimoReg"), {QColor(0x1E, 0x88, 0xE5), QStringLiteral("\u00BB")}},
        {QStringLiteral("AccCerrarFuncion"), {QColor(0x9E, 0x2A, 0x2B), QStringLiteral("\u00D7")}},
        {QStringLiteral("Candado"), {QColor(0x2E, 0x7D, 0x32), QStringLiteral("\u25A3")}},
        {QStringLiteral("CandadoAbierto"), {QColor(0x9E, 0x9E, 0x9E), QStringLiteral("\u25A1")}},
    };
    return d;
}

QPixmap Pintar(const Dibujo &d, int lado)
{
    QPixmap px(lado, lado);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja(1, 1, lado - 2, lado - 2);
    QLinearGradient g(caja.topLeft(), caja.bottomLeft());
    g.setColorAt(0, d.color.lighter(135));
    g.setColorAt(1, d.color);
    QPainterPath borde;
    borde.addRoundedRect(caja, lado / 5.0, lado / 5.0);
    p.fillPath(borde, g);
    p.setPen(d.color.darker(140));
    p.drawPath(borde);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(lado * 0.6));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(caja, Qt::AlignCenter, d.letra);
    return px;
}

}  // namespace

QIcon Icono(const QString &nombre)
{
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(nombre); it != cache.cend())
        return *it;
    const Dibujo d = Dibujos().value(nombre, {QColor(0x78, 0x80, 0x8A), nombre.mid(3, 1)});
    QIcon icono;
    for (int lado : {16, 24, 32, 48})
        icono.addPixmap(Pintar(d, lado));
    cache.insert(nombre, icono);
    return icono;
}

}  // namespace IconosPrograma
