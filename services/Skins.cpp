/*
 * Applies a skin to the whole application: either the style captured on first use, with its
 * standard palette, or a named INI section giving a Qt style and colours for the palette roles
 * listed below. Both paths run the inactive-highlight correction before the palette is set.
 * Contrast uses the relative-luminance ratio of WCAG.
 */
#include "services/Skins.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace Skins {

namespace {

// INI keys of each section and the palette roles they set; each value is read as a colour name
// such as "#3050a0".
const struct {
    const char *clave;
    QPalette::ColorRole rol;
} kRoles[] = {
    {"Window", QPalette::Window},         {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},             {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},             {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText}, {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

// Relative luminance: each channel is linearised, then weighted, from 0 for black to 1 for white.
double Luminancia(const QColor &c)
{
    const auto lineal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineal(c.redF()) + 0.7152 * lineal(c.greenF()) + 0.0722 * lineal(c.blueF());
}

// The style in use before the first Aplicar, kept in a function-local static so Default can return
// to it.
QString &Estilo_Nativo()
{
    static QString nombre;
    return nombre;
}

}  // namespace

// e.g. black against white gives (1 + 0.05) / (0 + 0.05) = 21, and a colour against itself gives
// 1; the order of the arguments does not matter.
double Contraste(const QColor &a, const QColor &b)
{
    const double la = Luminancia(a), lb = Luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void Asegurar_Contraste_Inactivo(QPalette &paleta)
{
    const QColor texto = paleta.color(QPalette::Inactive, QPalette::HighlightedText);
    QColor fondo = paleta.color(QPalette::Inactive, QPalette::Highlight);
    // Towards black or white, whichever leaves the text more room; each step
    // moves the background 8% of the way.
    const bool haciaNegro = Contraste(texto, Qt::black) > Contraste(texto, Qt::white);
    // At most 40 steps, so a target that cannot be reached ends with the last colour reached.
    for (int paso = 0; paso < 40 && Contraste(texto, fondo) < kContrasteMinimo; ++paso) {
        // e.g. a channel of 100 lightens to 100 + 155·8/100 + 1 = 113 or darkens to 100·92/100 =
        // 92; the +1 keeps lightening moving near 255, where the integer share rounds to 0, and
        // std::min caps each channel at 255.
        const auto mover = [haciaNegro](int v) { return haciaNegro ? v * 92 / 100 : v + (255 - v) * 8 / 100 + 1; };
        fondo = QColor(std::min(255, mover(fondo.red())), std::min(255, mover(fondo.green())),
                       std::min(255, mover(fondo.blue())));
    }
    paleta.setColor(QPalette::Inactive, QPalette::Highlight, fondo);
}

// "Default" always comes first, even when the file does not exist.
QStringList Nombres(const QString &fichero)
{
    QStringList nombres{QStringLiteral("Default")};
    if (QFileInfo::exists(fichero)) {
        const QSettings ini(fichero, QSettings::IniFormat);
        nombres += ini.childGroups();
    }
    return nombres;
}

bool Aplicar(const QString &fichero, const QString &nombre)
{
    // Captured only once, so after a skin has switched to another style, Default still restores
    // the first one.
    if (Estilo_Nativo().isEmpty())
        Estilo_Nativo() = QApplication::style()->name();
    QSettings ini(fichero, QSettings::IniFormat);
    // "Default", a missing file or a missing section all give the native look and return false.
    const bool existe = nombre != QLatin1String("Default") && QFileInfo::exists(fichero)
                        && ini.childGroups().contains(nombre);
    if (!existe) {
        QApplication::setStyle(QStyleFactory::create(Estilo_Nativo()));
        QPalette paleta = QApplication::style()->standardPalette();
        Asegurar_Contraste_Inactivo(paleta);
        QApplication::setPalette(paleta);
        return false;
    }
    ini.beginGroup(nombre);
    // A section without a Style key uses Fusion.
    QApplication::setStyle(QStyleFactory::create(ini.value(QStringLiteral("Style"), QStringLiteral("Fusion")).toString()));
    QPalette paleta = QApplication::style()->standardPalette();
    for (const auto &r : kRoles) {
        // A missing or unreadable key gives an invalid colour, and the role keeps the style's
        // standard colour.
        const QColor color(ini.value(QLatin1String(r.clave)).toString());
        // The disabled group keeps the style's own colours, so disabled items look disabled.
        if (color.isValid()) {
            paleta.setColor(QPalette::Active, r.rol, color);
            paleta.setColor(QPalette::Inactive, r.rol, color);
        }
    }
    Asegurar_Contraste_Inactivo(paleta);
    QApplication::setPalette(paleta);
    return true;
}

}  // namespace Skins
