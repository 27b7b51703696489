/*
 * Enciphers and deciphers byte strings with Twofish-128 through libgcrypt. Every call validates
 * the key first, pads it into a 16-byte block and derives the initial vector by encrypting sixteen
 * 0xFF bytes in ECB mode. It then runs CFB8 over the data in place. The copy forms work on a copy
 * and the buffer forms work on the caller's memory. Any libgcrypt error is thrown as EKwe.
 */
#include "core/Cifrado.h"

#include "core/CanalAvisos.h"
#include "core/Excepciones.h"

#include <gcrypt.h>

#include <array>
#include <cstring>

namespace {
constexpr qsizetype kTamBloque = 16;
constexpr qsizetype kClaveMin = 2;
constexpr qsizetype kClaveMax = 16;

void Comprobar(gcry_error_t error)
{
    // The libgcrypt error text is carried in the exception, prefixed with "Twofish".
    if (error)
        throw EKwe(QStringLiteral("Twofish: %1").arg(QString::fromUtf8(gcry_strerror(error))));
}

// Owns one libgcrypt cipher handle.
class TManejador {
public:
    TManejador(int modo, const std::array<unsigned char, kTamBloque> &clave)
    {
        Comprobar(gcry_cipher_open(&h_, GCRY_CIPHER_TWOFISH128, modo, 0));
        Comprobar(gcry_cipher_setkey(h_, clave.data(), clave.size()));
    }
    ~TManejador() { gcry_cipher_close(h_); }
    TManejador(const TManejador &) = delete;
    TManejador &operator=(const TManejador &) = delete;
    gcry_cipher_hd_t h() const { return h_; }

private:
    gcry_cipher_hd_t h_ = nullptr;
};

bool Clave_Valida(const QByteArray &clave, const char *titulo)
{
    // Accepts 2 to 16 bytes; a 1-byte or 17-byte key shows the error through the message channel
    // under the caller's title.
    if (clave.size() >= kClaveMin && clave.size() <= kClaveMax)
        return true;
    TCanalAvisos::Avisar(QString::fromUtf8(titulo),
                         QStringLiteral("El tamaño de la clave encriptadora no es correcto"), 0);
    return false;
}

void Aplicar(char *datos, qsizetype longitud, const QByteArray &clave, bool cifrar)
{
    // Empty data returns before libgcrypt is touched.
    if (longitud == 0)
        return;
    Iniciar_Gcrypt();
    // Value-initialised to zeros, so a 5-byte key fills the first 5 bytes and the other 11 stay
    // zero; Clave_Valida keeps the copy within 16 bytes.
    std::array<unsigned char, kTamBloque> claveBloque{};
    std::memcpy(claveBloque.data(), clave.constData(), size_t(clave.size()));

    std::array<unsigned char, kTamBloque> vector;
    vector.fill(0xFF);
    {
        TManejador ecb(GCRY_CIPHER_MODE_ECB, claveBloque);
        Comprobar(gcry_cipher_encrypt(ecb.h(), vector.data(), vector.size(), nullptr, 0));
    }
    // CFB8 works byte by byte, so the output is exactly as long as the input and needs no padding.
    TManejador cfb(GCRY_CIPHER_MODE_CFB8, claveBloque);
    Comprobar(gcry_cipher_setiv(cfb.h(), vector.data(), vector.size()));
    auto *bytes = reinterpret_cast<unsigned char *>(datos);
    Comprobar(cifrar ? gcry_cipher_encrypt(cfb.h(), bytes, size_t(longitud), nullptr, 0)
                     : gcry_cipher_decrypt(cfb.h(), bytes, size_t(longitud), nullptr, 0));
}

QByteArray Copia_Aplicada(const QByteArray &entrada, const QByteArray &clave, bool cifrar,
                          const char *titulo)
{
    if (!Clave_Valida(clave, titulo))
        return {};
    // The input is copied so the caller's array is left untouched.
    QByteArray salida = entrada;
    Aplicar(salida.data(), salida.size(), clave, cifrar);
    return salida;
}

bool Buffer_Aplicado(char *buffer, qsizetype longitud, const QByteArray &clave, bool cifrar,
                     const char *titulo)
{
    if (!Clave_Valida(clave, titulo)) {
        // The whole buffer is zeroed, so a rejected key leaves neither clear text nor cipher text
        // in it.
        std::memset(buffer, 0, size_t(longitud));
        return false;
    }
    Aplicar(buffer, longitud, clave, cifrar);
    return true;
}
}

void Iniciar_Gcrypt()
{
    // The static initialiser runs once per process. It leaves libgcrypt alone if another part of
    // the program has already finished initialising it; otherwise it checks the version, disables
    // secure memory and marks initialisation finished.
    static const bool iniciado = [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    Q_UNUSED(iniciado);
}

QByteArray Encriptar(const QByteArray &texto, const QByteArray &clave)
{
    return Copia_Aplicada(texto, clave, true, "Encripta");
}

QByteArray Desencriptar(const QByteArray &cifrado, const QByteArray &clave)
{
    return Copia_Aplicada(cifrado, clave, false, "Desencripta");
}

bool Encriptar_Buffer(char *buffer, qsizetype longitud, const QByteArray &clave)
{
    return Buffer_Aplicado(buffer, longitud, clave, true, "Encripta buffer");
}

bool Desencriptar_Buffer(char *buffer, qsizetype longitud, const QByteArray &clave)
{
    return Buffer_Aplicado(buffer, longitud, clave, false, "Desencripta buffer");
}
