/*
 * Produces and checks Argon2 password strings with libsodium. hash and verify each make sure
 * libsodium is initialised, then take one of two process-wide semaphore slots before the
 * memory-heavy work, so at most two hashes run at once. The cost limits live in atomics: setCosts
 * may change them at any time, and later calls use the new values.
 */
#include "PasswordHash.h"

#include <QSemaphore>
#include <atomic>
#include <sodium.h>
#include <stdexcept>

namespace tvk::server {

namespace {

std::atomic<unsigned long long> g_opsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> g_memLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

// Each hash takes tens of megabytes; bound how many run at once so a burst of logins
// cannot exhaust the server's memory.
QSemaphore &hashSlots() {
    static QSemaphore available(2);
    return available;
}

void ensureSodium() {
    // A function-local static, so sodium_init runs once even under concurrent first calls; a
    // failure is remembered and every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

void PasswordHash::setCosts(unsigned long long opsLimit, std::size_t memLimitBytes) {
    // Requested costs below libsodium's minimums are raised to those minimums, so a test cannot
    // set a cost libsodium would refuse.
    g_opsLimit = std::max<unsigned long long>(opsLimit, crypto_pwhash_OPSLIMIT_MIN);
    g_memLimit = std::max<std::size_t>(memLimitBytes, crypto_pwhash_MEMLIMIT_MIN);
}

QString PasswordHash::hash(const QString &password) {
    ensureSodium();
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    hashSlots().acquire();
    // Gives the slot back on every exit, including the out-of-memory throw below.
    const QSemaphoreReleaser releaser(hashSlots());
    if (crypto_pwhash_str(out, clear.constData(), std::size_t(clear.size()), g_opsLimit,
                          g_memLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &password, const QString &hash) {
    // Anything not in Argon2 encoded form is rejected before any initialisation or waiting for a
    // slot.
    if (hash.isEmpty() || !hash.startsWith(QLatin1String("$argon2")))
        return false;
    ensureSodium();
    const QByteArray clear = password.toUtf8();
    const QByteArray encoded = hash.toLatin1();
    hashSlots().acquire();
    const QSemaphoreReleaser releaser(hashSlots());
    return crypto_pwhash_str_verify(encoded.constData(), clear.constData(),
                                    std::size_t(clear.size())) == 0;
}

} // namespace tvk::server
