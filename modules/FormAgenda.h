#pragma once

#include "modules/FormListaAuxiliar.h"

class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TTapiDialer;
class TVerticalGrid;

// The list of contacts with an information panel: every field of the current
// contact by category, with call, e-mail and web buttons, or its notes alone.
class TFormAgenda : public TFormListaAuxiliar {
    Q_OBJECT

public:
    explicit TFormAgenda(QWidget *owner);

    // Shows page 0 (all fields), 1 (notes) or 2 (none: the panel collapses).
    void Mostrar_Pagina(int pagina);

protected:
    std::unique_ptr<TFormEditarAuxiliar> Crear_Editor() override;
    QList<QPair<QString, int>> Columnas() const override;
    void Despues_Comando() override;
    void After_Scroll() override;

private:
    void Crear_Panel();
    void Crear_Menu_Info();
    void Pagina_Info(const char *nombre, const QString &titulo, QWidget *contenido);
    void Llamar(const QString &campo);
    QString Texto_Campo(const QString &campo) const;

    QTabWidget *pcInfo_;
    TVerticalGrid *cxVerticalGrid_;
    QPlainTextEdit *notas_;
    QMenu *menuInfo_;
    TTapiDialer *dialer_;
};
