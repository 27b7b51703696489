#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A network user: add, edit (the name stays) or delete (read-only). Rights
// follow the profile chosen or the boxes; an administrator holds them all.
class TFormEditarUsuario : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Anadir, Editar, Eliminar };
    static constexpr int LongitudMinimaPassword = 4;

    // `perfiles`: BdRedPrivilegios rows (sPerfil and the rights flags).
    TFormEditarUsuario(Modo modo, const QJsonObject &usuario, const QList<QJsonObject> &perfiles,
                       QWidget *parent = nullptr);

    // The row as edited; "password" only when one was typed.
    QJsonObject Usuario() const;
    // The check made on OK; empty when the user may be stored.
    QString Comprobar() const;

    // "Administrator (all rights granted)", "All rights granted" or "Read-Create-...".
    static QString Texto_Derechos(const QJsonObject &usuario);

    QLineEdit *UsuarioEdit, *PasswordEdit, *NombreEdit, *IpEdit;
    QCheckBox *MostrarPassword, *AdminCheck, *CrearCheck, *ModificarCheck, *EliminarCheck, *BdsAuxCheck,
        *ImprimirCheck, *IpCheck;
    QComboBox *PerfilCombo;
    QPlainTextEdit *NotasEdit;
    QPushButton *OkButton;

public slots:
    void accept() override;
    void reject() override;

private:
    void Poner_Usuario(const QJsonObject &u);
    void Actualizar_Controles();
    void Elegir_Perfil(int indice);
    void Cambio_Manual();
    Modo modo_;
    QJsonObject original_;
    QList<QJsonObject> perfiles_;
    bool cargando_ = false;
    bool modificado_ = false;
};
