#pragma once

#include "modules/FormEditarAuxiliar.h"

class QComboBox;
class QToolButton;
class TTapiDialer;

// The contact editor: name, codes, phone numbers with their call buttons,
// e-mail and web with their link buttons, address and country, notes.
class TFormEditarAgenda : public TFormEditarAuxiliar {
    Q_OBJECT

public:
    TFormEditarAgenda(QWidget *owner, Dataset *dataset);

    // Opens an e-mail address (one with an at sign) as a mail link, anything
    // else as a web address; an empty text does nothing.
    static void Abrir_Vinculo_Contacto(const QString &texto);

protected:
    void Poner_Modo_Controles(bool activos) override;
    bool Aceptar_Absorbido() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *Fila_Boton(const char *edit, const QString &campo, const QString &etiqueta, const char *boton,
                          const QString &pista);
    void Cargar_Paises();

    QComboBox *luPais_;
    QList<QToolButton *> botones_;
    TTapiDialer *dialer_;
};
