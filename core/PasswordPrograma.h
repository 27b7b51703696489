#pragma once

#include "core/EstadoPrograma.h"
#include "core/Opciones.h"
#include "core/Secretos.h"

#include <QByteArray>
#include <QString>

// The access password: its conversion into the table password that enciphers the
// personal tables, and the current password, kept in memory only as the table
// password enciphered once more with the second key.

// The password's bytes enciphered with the program key (same length, binary).
QByteArray Password_Tablas(const QString &password,
                           const TSecretos &secretos = TSecretos::Actuales());

class TPasswordPrograma {
public:
    explicit TPasswordPrograma(const TEstadoPrograma &estado = Estado_Programa(),
                               TSecretos secretos = TSecretos::Actuales());

    // An empty text clears the password.
    void Establecer_Password(const QString &password, TOpciones &opciones);
    // Against the server the table password is kept in the password block.
    bool Guardar_Password_Servidor(const QString &password, TOpciones &opciones);
    void Eliminar_Password(TOpciones &opciones);
    // A password given in a prompt becomes the current one; the record is not touched.
    void Recordar_Texto(const QString &password);
    // Puts back a value taken with Password_Memoria (a cancelled or failed change).
    void Restaurar_Memoria(const QByteArray &memoria) { memoria_ = memoria; }
    QByteArray Password_Tablas_Actual(const TOpciones &opciones) const;
    const QByteArray &Password_Memoria() const { return memoria_; }

private:
    void Recordar(const QByteArray &passwordTablas);

    const TEstadoPrograma &estado_;
    TSecretos secretos_;
    QByteArray memoria_;
};

TPasswordPrograma &Password_Programa();
