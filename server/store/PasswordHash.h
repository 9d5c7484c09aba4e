#pragma once

#include <QByteArray>
#include <QString>

namespace tvk::server {

// pwdencrypt / pwdcompare: Argon2id password hashes (libsodium). Hashing is deliberately
// slow and memory-hungry, so at most a few hashes run at once across the whole server.
class PasswordHash {
public:
    // The encoded hash ("$argon2id$v=19$m=...") of the clear password.
    static QString hash(const QString &password);
    // 1 when the password matches the hash; 0 otherwise, also for a NULL or malformed hash.
    static bool verify(const QString &password, const QString &hash);
    // Costs: the libsodium "interactive" limits unless changed (tests may lower them).
    static void setCosts(unsigned long long opsLimit, std::size_t memLimitBytes);
};

} // namespace tvk::server
