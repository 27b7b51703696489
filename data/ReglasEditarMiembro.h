#pragma once

#include "data/ReglasEditarRegistro.h"

// The member editor's rules: a member is accepted with a name, and deleting
// it takes its diary entries (and their attachments) in the same transaction.
class TReglasEditarMiembro : public TReglasEditarRegistro {
public:
    static QString Titulo(int modo, bool copia);
    static bool Puede_Aceptar(int modo, const QString &nombre);
    // The question asked before deleting a member that has diary entries.
    static QString Pregunta_Entradas(const QString &nombre, int entradas);

    explicit TReglasEditarMiembro(TFormModuloDatos &datos);

    // Diary entries of the member.
    int Entradas_Diario(qint64 miembro) const;

protected:
    void Borrar_Dependientes(qint64 id) override;
    void Marcar_Borrado() override;

private:
    bool entradasBorradas_ = false;
};
