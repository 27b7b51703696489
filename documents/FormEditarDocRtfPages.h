#pragma once
// TFormEditarDocRtfPages ("Print selected pages"): which pages of a document
// to print, how many copies, which sides and whether to mirror the margins.

#include "formats/rtf/PaginasDocumento.h"
#include "widgets/tFormBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class TFormEditarDocRtfPages : public tFormBase
{
    Q_OBJECT

public:
    explicit TFormEditarDocRtfPages(QWidget *owner = nullptr);

    // The current page (0-based) and the page count of the document.
    void Poner_Paginas(int actual, int total);
    // The choice as print options.
    TOpcionesImpresion Opciones() const;

protected:
    void Al_Mostrar() override;

private:
    void Imprimir();
    std::optional<QList<int>> Paginas_Elegidas() const;

    int actual_ = 0;
    int total_ = 1;
    QRadioButton *rbActual_;
    QRadioButton *rbSeleccion_;
    QRadioButton *rbTodas_;
    QLineEdit *edPaginas_;
    QComboBox *cbCopias_;
    QComboBox *cbCaras_;
    QCheckBox *chbEspejo_;
};
