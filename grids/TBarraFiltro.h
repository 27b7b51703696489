#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class TVistaTabla;

// The filter bar under a table view: the filter as text, a check box that
// switches it on and off, and buttons to clear it and to open the builder.
// Shown never, always or while there is a filter, as the view's option says.
class TBarraFiltro : public QWidget {
    Q_OBJECT
public:
    explicit TBarraFiltro(TVistaTabla *vista);
    void Refrescar();
    QLabel *Texto() const { return texto_; }
    QCheckBox *Activo() const { return activo_; }

private:
    TVistaTabla *vista_;
    QCheckBox *activo_;
    QLabel *texto_;
};
