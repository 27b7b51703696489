#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextFormat>

// A named style of the style sheet: a paragraph style with the character
// format of its text, or a character style.
struct TEstiloRtf {
    QString nombre;
    bool caracter = false;
    QTextBlockFormat parrafo;
    QTextCharFormat formato;

    // The same properties, whatever the order they were set in.
    bool operator==(const TEstiloRtf &o) const
    {
        return nombre == o.nombre && caracter == o.caracter && parrafo.properties() == o.parrafo.properties()
            && formato.properties() == o.formato.properties();
    }
};

// What an RTF document carries that QTextDocument cannot hold: the page set-up,
// the header and footer (as HTML of their own small documents) and the blocks
// that begin a new section. Lengths are in twips.
struct TPropiedadesDocRtf {
    int anchoPagina = 11906; // A4
    int altoPagina = 16838;
    int margenIzquierdo = 1880;
    int margenDerecho = 1880;
    int margenSuperior = 1440;
    int margenInferior = 1440;
    int distanciaCabecera = 720;
    int distanciaPie = 720;
    bool horizontal = false;
    QString cabeceraHtml; // empty: no header
    QString pieHtml;      // empty: no footer
    QList<int> bloquesSeccion; // block numbers that start a new section
    int medianil = 0;          // gutter: binding space beside the inner margin
    QColor fondo;              // page background colour; invalid: none
    QByteArray imagenFondo;    // page background picture (PNG or JPEG); empty: none
    QList<TEstiloRtf> estilos; // the style sheet, in its order

    bool operator==(const TPropiedadesDocRtf &) const = default;
};

// Text format properties of our own that the RTF codec keeps.
enum TPropiedadRtf {
    PropEstilo = QTextFormat::UserProperty + 1,      // block: style name
    PropInicioLista = QTextFormat::UserProperty + 2, // list: first number
    PropMetaArchivo = QTextFormat::UserProperty + 3, // image: original WMF/EMF bytes
    PropTipoMetaArchivo = QTextFormat::UserProperty + 4, // image: "wmf" or "emf"
    PropSubrayadoDoble = QTextFormat::UserProperty + 5,  // char: double underline
    PropTamanoMetaArchivo = QTextFormat::UserProperty + 6, // image: a metafile's own size
    PropCampoFusion = QTextFormat::UserProperty + 7,       // char: name of the merge field it shows
    PropGrupoEsquema = QTextFormat::UserProperty + 8,      // list: the outline group it numbers
    PropNivelesPrevios = QTextFormat::UserProperty + 9,    // list: shows the numbers of the levels above
    PropEstiloCaracter = QTextFormat::UserProperty + 10,   // char: character style name
    PropVinculoImagen = QTextFormat::UserProperty + 11,    // image: the linked file it shows
};
