#pragma once

#include <QtGlobal>

#include <zlib.h>

// The independent 16 KiB chunks of an archive's data sections. Every chunk is
// a complete zlib stream of its own; the streams are reset between chunks,
// which gives the same bytes as a fresh stream without its set-up cost.

constexpr int kTamTrozo = 16384;

class TTrozosZlib {
public:
    TTrozosZlib() = default;
    ~TTrozosZlib();
    TTrozosZlib(const TTrozosZlib &) = delete;
    TTrozosZlib &operator=(const TTrozosZlib &) = delete;

    // Compresses n (<= kTamTrozo) bytes at a zlib level. On success `longitud`
    // is the chunk's length field and `datos` points at its payload: the
    // stream when it ended inside kTamTrozo bytes (longitud > 0), else the
    // input itself (longitud = -n). False on a zlib failure.
    bool Comprimir(const char *entrada, int n, int nivel, qint32 &longitud, const char *&datos);

    // Inflates one stream of n bytes into `salida` (kTamTrozo bytes of room);
    // gives the inflated size, or -1 when the stream is damaged or does not
    // end inside that room.
    int Descomprimir(const char *entrada, int n, char *salida);

private:
    z_stream deflate_{};
    z_stream inflate_{};
    int nivelDeflate_ = 0;
    bool hayDeflate_ = false;
    bool hayInflate_ = false;
    char salida_[kTamTrozo];
};
