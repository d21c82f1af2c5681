#pragma once
// Caps the size of files this process may write while the object lives, the
// way a full disk or a quota cuts a write short.
#include <csignal>
#include <sys/resource.h>

class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes) {
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit novo = m_antes;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteDeArquivo() {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    LimiteDeArquivo(const LimiteDeArquivo &) = delete;
    LimiteDeArquivo &operator=(const LimiteDeArquivo &) = delete;

private:
    rlimit m_antes{};
    void (*m_sinal)(int);
};
