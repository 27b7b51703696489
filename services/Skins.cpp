#include "services/Skins.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace Skins {

namespace {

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

QString &Estilo_Nativo()
{
    static QString nombre;
    return nombre;
}

}  // namespace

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
    if (Estilo_Nativo().isEmpty())
        Estilo_Nativo() = QApplication::style()->name();
    QSettings ini(fichero, QSettings::IniFormat);
    const bool existe = nombre != QLatin1String("Default") && QFileInfo::exists(fichero)
                        && ini.childGroups().contains(nombre);
    if (!existe) {
        QApplication::setStyle(QStyleFactory::create(Estilo_Nativo()));
        QApplication::setPalette(QApplication::style()->standardPalette());
        return false;
    }
    ini.beginGroup(nombre);
    QApplication::setStyle(QStyleFactory::create(ini.value(QStringLiteral("Style"), QStringLiteral("Fusion")).toString()));
    QPalette paleta = QApplication::style()->standardPalette();
    for (const auto &r : kRoles) {
        const QColor color(ini.value(QLatin1String(r.clave)).toString());
        // The disabled group keeps the style's own colours, so disabled items look disabled.
        if (color.isValid()) {
            paleta.setColor(QPalette::Active, r.rol, color);
            paleta.setColor(QPalette::Inactive, r.rol, color);
        }
    }
    QApplication::setPalette(paleta);
    return true;
}

}  // namespace Skins
