#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QImage;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// Where the header and footer are printed.
enum class TCabeceraImpresion { Nunca, TodasPaginas, NoPrimera, SoloPrimera };

// Which pages go out, how often and how.
struct TOpcionesImpresion {
    std::optional<QList<int>> paginas;  // 0-based, in printing order; absent: every page
    int copias = 1;
    bool espejo = false; // left and right margins swapped on even pages, for binding
    TCabeceraImpresion cabeceras = TCabeceraImpresion::TodasPaginas;
};

// A document laid out in pages on a paint device at its own page set-up and
// drawn page by page with its header and footer. The device gets the page
// size with no margins of its own; lengths follow its resolution.
class TPaginasDocumento {
public:
    TPaginasDocumento(const QTextDocument &doc, const TPropiedadesDocRtf &props, QPagedPaintDevice &dispositivo);
    ~TPaginasDocumento();

    int Paginas() const;
    // The page's size in device units.
    QSizeF Tamano_Pagina() const;
    // Page `pagina` (0-based) at the painter's origin, in device units.
    void Dibujar(QPainter &pintor, int pagina, bool espejo, bool cabecera) const;
    // The chosen pages on the device (none: no print job); false with an
    // error text when it cannot be painted.
    bool Imprimir(const TOpcionesImpresion &opciones, QString *error) const;

    static bool Lleva_Cabecera(TCabeceraImpresion cabeceras, int pagina);

    // The page (0-based) a text position falls on, and the first position of a page.
    int Pagina_De_Posicion(int posicion) const;
    int Posicion_Pagina(int pagina) const;
    // The page drawn `ancho` pixels wide, header and footer included.
    QImage Miniatura(int pagina, int ancho) const;

private:
    struct TPrivado;
    std::unique_ptr<TPrivado> d;
};

// "1, 3, 5, 8-13" as 0-based page numbers in that order, those past `total`
// left out; nullopt when the text is not such a list.
std::optional<QList<int>> Lista_Paginas(const QString &texto, int total);
