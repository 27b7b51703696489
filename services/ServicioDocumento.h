#pragma once

#include <QObject>
#include <QString>

class Dataset;
class QMenu;
class QWidget;
class TFormComun;

// What the document commands work on: the current record of a module's
// dataset, written through its live twin.
struct TRegistroDocumento {
    Dataset *dataset = nullptr;  // the module's dataset, positioned on the record
    Dataset *gemelo = nullptr;   // its live twin; none when the dataset writes itself
    QString modulo;              // the module's plural name, for titles
    QWidget *ventana = nullptr;  // owner of the dialogs
};

// The shared commands on a record's rich-text document (view, edit, delete,
// print), their menu "MenuDocRtf", and the preparation of a module's
// read-only document view. The actions queue cmdDocRtf for the active
// module, which answers with Ejecutar on its own record.
class TServicioDocumento : public QObject {
    Q_OBJECT

public:
    enum TPaso { Ver = 1, Editar = 2, Eliminar = 3, Imprimir = 4 };

    explicit TServicioDocumento(TFormComun &comun);
    ~TServicioDocumento() override;

    // The menu, links and double-click of a read-only document view.
    void Preparar_Vista_Rtf(QWidget *vista);

    // Runs one step on the record; true when the record's document changed.
    static bool Ejecutar(int paso, const TRegistroDocumento &registro);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TFormComun &comun_;
    QMenu *menu_;
};
