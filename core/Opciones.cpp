/*
 * Fills the settings record from stored bytes and gives a new record its default fonts and
 * colours.
 */
#include "core/Opciones.h"

#include <cstring>

void TOpciones::Copiar_Desde(QByteArrayView bytes)
{
    // Shorter input leaves the record's remaining bytes as they were: 9,000 bytes leave the last
    // 691 unchanged.
    std::memcpy(Datos(), bytes.data(), size_t(std::min<qsizetype>(bytes.size(), Tamano)));
}

void Fuentes_Defecto(TOpciones &o, int anchoPantalla)
{
    const bool ancha = anchoPantalla > 800;
    // A 1024-pixel screen gives 9 points, with a bold navy information font of 10. An 800-pixel
    // screen gives 8, with a plain one of 9.
    const int tamano = ancha ? 9 : 8;
    const QString arial = QStringLiteral("Arial");
    for (TFuenteOpc *f : {&o.FontForms, &o.FontCabeceraGrids, &o.FontGrids, &o.FontImp})
        f->Asignar(arial, tamano);
    o.FontEdicion.Asignar(arial, tamano, TFuenteOpc::Negrita);
    o.FontInfo.Asignar(arial, tamano + 1, ancha ? TFuenteOpc::Negrita : 0, ColorMarino);
    o.FontMemoImp.Asignar(arial, tamano + 1);
    o.FontEdicionMemo.Asignar(arial, tamano + 1);
}

void Colores_Defecto(TOpciones &o)
{
    o.ColorTextoResaltado = ColorMarino;
    o.ColorGrids = ColorBlanco;
    o.ColorEspecialGrids = TColor(0xFFF9FF);
    o.ColorControlesInfo = ColorBlanco;
    o.ColorCamposConFoco = TColor(0xFFFFE0);
}
