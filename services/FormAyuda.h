#pragma once

#include "widgets/tFormBase.h"

class QTextBrowser;

// The help viewer: the program's HTML help pages, opened by topic number.
class TFormAyuda : public tFormBase {
    Q_OBJECT

public:
    explicit TFormAyuda(QWidget *owner = nullptr);

    // Shows the topic's page; a topic without a page shows the contents.
    void Mostrar_Tema(int tema);
    void Mostrar_Contenido();
    void Mostrar_Indice();
    int Tema_Actual() const { return tema_; }

    static bool Existe_Tema(int tema);
    static TFormAyuda *Global();
    static void Cerrar_Global();

    void Aplicar_Apariencia() override;

private:
    QTextBrowser *visor_;
    int tema_ = 0;
};
