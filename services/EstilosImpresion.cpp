/*
 * Holds the eight page styles built in the constructor and keeps them in an INI file through
 * QSettings. Cargar remembers the file and, for each style's group, overrides the caption, margin,
 * header and footer, then reads the current index. Poner_Actual saves at once through Grabar,
 * which writes every style back. Paper and orientation are written but never read back, so they
 * always come from the built-in table. Captions are turned to English both when the styles are
 * built and when they are loaded.
 */
#include "services/EstilosImpresion.h"

#include <QFileInfo>
#include <QMarginsF>
#include <QRegularExpression>
#include <QSettings>

TEstilosImpresion::TEstilosImpresion()
{
    // The paper and orientation of each style; nombre is also the style's group name in the file.
    const struct {
        const char *nombre;
        const char *caption;
        QPageSize::PageSizeId papel;
        QPageLayout::Orientation orientacion;
    } base[] = {
        {"dxA4Vertical", "A4 vertical", QPageSize::A4, QPageLayout::Portrait},
        {"dxA4Horizontal", "A4 apaisado", QPageSize::A4, QPageLayout::Landscape},
        {"dxA5Vertical", "A5 vertical", QPageSize::A5, QPageLayout::Portrait},
        {"dxA5Horizontal", "A5 apaisado", QPageSize::A5, QPageLayout::Landscape},
        {"dxA3Vertical", "A3 vertical", QPageSize::A3, QPageLayout::Portrait},
        {"dxA3Horizontal", "A3 apaisado", QPageSize::A3, QPageLayout::Landscape},
        {"dxCartaVertical", "Carta vertical", QPageSize::Letter, QPageLayout::Portrait},
        {"dxCartaHorizontal", "Carta apaisado", QPageSize::Letter, QPageLayout::Landscape},
    };
    for (const auto &b : base)
        estilos_.append({QLatin1String(b.nombre), Caption_Ingles(QLatin1String(b.caption)), b.papel, b.orientacion});
}

// Replaces every match anywhere in the text, ignoring case: "Carta apaisado" becomes "Letter
// Landscape", and a caption already in English passes through unchanged.
QString TEstilosImpresion::Caption_Ingles(QString caption)
{
    caption.replace(QRegularExpression(QStringLiteral("vertical"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("Portrait"));
    caption.replace(QRegularExpression(QStringLiteral("apaisado"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("Landscape"));
    caption.replace(QRegularExpression(QStringLiteral("carta"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("Letter"));
    return caption;
}

void TEstilosImpresion::Poner_Actual(int indice)
{
    // An index out of range is ignored and nothing is saved.
    if (indice < 0 || indice >= estilos_.size())
        return;
    actual_ = indice;
    // Saves right away; with no file set, Grabar returns false and the change lives only in
    // memory.
    Grabar();
}

QPageLayout TEstilosImpresion::Pagina(int indice) const
{
    // The index is not checked here, unlike in Poner_Actual; callers pass an index taken from
    // Estilos() or Actual().
    const Estilo &e = estilos_.at(indice);
    return QPageLayout(QPageSize(e.papel), e.orientacion,
                       QMarginsF(e.margenMm, e.margenMm, e.margenMm, e.margenMm), QPageLayout::Millimeter);
}

void TEstilosImpresion::Cargar(const QString &fichero)
{
    // Kept even when the file does not exist yet, so the first Grabar creates it.
    fichero_ = fichero;
    if (!QFileInfo::exists(fichero))
        return;
    QSettings ini(fichero, QSettings::IniFormat);
    for (Estilo &e : estilos_) {
        ini.beginGroup(e.nombre);
        // A value missing from the group keeps the built-in one.
        e.caption = Caption_Ingles(ini.value(QStringLiteral("Caption"), e.caption).toString());
        e.margenMm = ini.value(QStringLiteral("Margen"), e.margenMm).toDouble();
        e.cabeceraMm = ini.value(QStringLiteral("Cabecera"), e.cabeceraMm).toDouble();
        e.pieMm = ini.value(QStringLiteral("Pie"), e.pieMm).toDouble();
        ini.endGroup();
    }
    // Clamped to 0..7 for the eight styles: a stored 12 becomes 7, and a negative value becomes 0.
    actual_ = qBound(0, ini.value(QStringLiteral("Estilos/Actual"), 0).toInt(), int(estilos_.size()) - 1);
}

bool TEstilosImpresion::Grabar() const
{
    if (fichero_.isEmpty())
        return false;
    QSettings ini(fichero_, QSettings::IniFormat);
    for (const Estilo &e : estilos_) {
        ini.beginGroup(e.nombre);
        ini.setValue(QStringLiteral("Caption"), e.caption);
        ini.setValue(QStringLiteral("Papel"), QPageSize::key(e.papel));
        // Written as 0 for portrait and 1 for landscape.
        ini.setValue(QStringLiteral("Orientacion"), e.orientacion == QPageLayout::Portrait ? 0 : 1);
        ini.setValue(QStringLiteral("Margen"), e.margenMm);
        ini.setValue(QStringLiteral("Cabecera"), e.cabeceraMm);
        ini.setValue(QStringLiteral("Pie"), e.pieMm);
        ini.endGroup();
    }
    ini.setValue(QStringLiteral("Estilos/Actual"), actual_);
    ini.sync();
    // sync() writes the file now, so the status shows whether the write failed.
    return ini.status() == QSettings::NoError;
}
