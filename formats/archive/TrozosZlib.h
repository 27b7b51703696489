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

    // Compresses n (<= kTamTrozo) bytes at a zlib level into `salida`
    // (kTamTrozo bytes of room). On success `longitud` is the chunk's length
    // field: the stream's size when it ended inside that room (the payload is
    // then `salida`), else -n (the payload is the input itself). False on a
    // zlib failure.
    bool Comprimir(const char *entrada, int n, int nivel, char *salida, qint32 &longitud);

    // Inflates one stream of n bytes into `salida` (kTamTrozo bytes of room);
    // gives the inflated size, kErrorZlib when the stream is damaged or does
    // not end inside that room, kBytesSobrantes when bytes follow its end.
    static constexpr int kErrorZlib = -1;
    static constexpr int kBytesSobrantes = -2;
    int Descomprimir(const char *entrada, int n, char *salida);

private:
    z_stream deflate_{};
    z_stream inflate_{};
    int nivelDeflate_ = 0;
    bool hayDeflate_ = false;
    bool hayInflate_ = false;
};
