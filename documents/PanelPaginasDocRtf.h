#pragma once
// TPanelPaginasDocRtf ("Show pages"): a column of page miniatures of the
// document as it prints; the current page is framed in black and clicking
// a page asks to go there. Miniatures are drawn when they come into view.

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QListView>

#include <memory>

class QTextDocument;
class TModeloPaginasDocRtf;

class TPanelPaginasDocRtf : public QListView
{
    Q_OBJECT

public:
    explicit TPanelPaginasDocRtf(QWidget *parent = nullptr);
    ~TPanelPaginasDocRtf() override;

    // Lays the document out in pages again (after a change or a new page set-up).
    void Poner_Documento(const QTextDocument &doc, const TPropiedadesDocRtf &props);
    // The page (0-based) the caret is on; the view follows it.
    void Poner_Pagina_Actual(int pagina);
    int Pagina_Actual() const;
    int Paginas() const;
    // The page a text position of the document falls on, and the first position of a page.
    int Pagina_De_Posicion(int posicion) const;
    int Posicion_Pagina(int pagina) const;

signals:
    void Pagina_Elegida(int pagina);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Ajustar_Tamano();

    std::unique_ptr<TModeloPaginasDocRtf> modelo_;
};
