// Long results read ahead on a thread: the rows, their order and their
// errors are those of a plain read; the session's other statements run
// between the thread's rows; stopping, closing or disconnecting in the middle
// of a result stops the thread.
#include "base/erro.h"
#include "data/antecipada.h"
#include "data/driver.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// A step function over the numbers 1..total, failing at falhaEm when given.
struct TContagem {
    int total = 0;
    int falhaEm = 0;
    std::atomic<int> passos{0};
    TLeituraAntecipada::TPasso Passo() {
        return [this](TLinha &l) { return (*this)(l); };
    }
    bool operator()(TLinha &l) {
        const int n = ++passos;
        if (n == falhaEm)
            GeraErro(QStringLiteral("falha na linha %1").arg(n));
        if (n > total)
            return false;
        l.resize(2);
        l[0].defineInteiro(n);
        l[1].defineTexto("abc", n % 4);
        return true;
    }
};

TEST(LeituraAntecipada, LinhasEmOrdemEErroNaLinhaEmQueAconteceu) {
    const int lote = int(TLeituraAntecipada::LinhasPorLote);
    // Totals on both sides of whole batches, and errors at the first row,
    // inside a batch and at a batch's last row.
    const struct {
        int total, falhaEm;
    } casos[] = {
        {0, 0},        {1, 0},        {lote, 0},        {lote + 1, 0},           {10 * lote + 7, 0},
        {5 * lote, 1}, {5 * lote, 3}, {5 * lote, lote}, {5 * lote, 3 * lote + 5}};
    for (const auto &c : casos) {
        TTravaConexao trava;
        TContagem contagem{c.total, c.falhaEm};
        TLeituraAntecipada leitura(trava, contagem.Passo());
        TLinha linha;
        int lidas = 0;
        QString erro;
        try {
            while (leitura.Proxima(linha)) {
                ++lidas;
                ASSERT_EQ(linha[0].inteiro, lidas);
                ASSERT_EQ(linha[1].texto, QByteArray("abc", lidas % 4));
            }
        } catch (const EErro &e) {
            erro = e.mensagem();
        }
        const int esperadas = c.falhaEm ? std::min(c.total, c.falhaEm - 1) : c.total;
        EXPECT_EQ(lidas, esperadas) << c.total << " " << c.falhaEm;
        EXPECT_EQ(erro, c.falhaEm ? QStringLiteral("falha na linha %1").arg(c.falhaEm) : QString());
        // After the end, or after the error, nothing more.
        EXPECT_FALSE(leitura.Proxima(linha));
    }
}

TEST(LeituraAntecipada, LeituraLimitadaEParadaNoMeio) {
    TTravaConexao trava;
    TContagem contagem{1000000};
    {
        TLeituraAntecipada leitura(trava, contagem.Passo());
        TLinha linha;
        ASSERT_TRUE(leitura.Proxima(linha));
        // The thread stops when a few batches wait: the rest of the result
        // is not read while nobody takes them.
        int antes = -1;
        for (int i = 0; i < 200 && antes != contagem.passos; ++i) {
            antes = contagem.passos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int limite =
            int(TLeituraAntecipada::LinhasPorLote * (TLeituraAntecipada::LotesProntos + 2));
        EXPECT_LE(contagem.passos, limite);
        EXPECT_GT(contagem.passos, 1);
    } // stopped here, while its batches wait
    const int ao_parar = contagem.passos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(contagem.passos, ao_parar);
}

TEST(LeituraAntecipada, OTravamentoDoDonoExcluiALeitura) {
    TTravaConexao trava;
    TContagem contagem{1000000};
    TLeituraAntecipada leitura(trava, contagem.Passo());
    TLinha linha;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(leitura.Proxima(linha));
        if (i % 500 == 0) {
            std::lock_guard<TTravaConexao> g(trava);
            const int c = contagem.passos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(contagem.passos, c);
        }
    }
}

// The SQLite driver: a result longer than the rows handed out one by one.
class SqliteAntecipado : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString arquivo = QStringLiteral("file:") + m_dir.filePath(QStringLiteral("a.db")) +
                                QStringLiteral("?mode=rwc");
        m_sessao = NovaSessaoSqlite();
        m_sessao->Conecta(arquivo, {}, {});
        m_sessao->ExecutaScript(QStringLiteral(
            "create table t (n integer, texto varchar(20), x real);"
            "with recursive s(n) as (select 1 union all select n + 1 from s where n < 20000)"
            " insert into t select n, 'linha ' || n, case when n % 7 = 0 then null else n / 4.0"
            " end from s;"
            "create table registro (n integer);"));
    }

    std::unique_ptr<TDriverComando> consulta(const QString &sql) {
        auto c = m_sessao->NovoComando();
        c->Prepara(sql);
        c->Executa({});
        return c;
    }

    static void confere(const TLinha &l, int n) {
        ASSERT_EQ(l.size(), 3u);
        ASSERT_EQ(l[0].inteiro, n);
        ASSERT_EQ(l[1].texto, QByteArray("linha ") + QByteArray::number(n));
        if (n % 7 == 0)
            ASSERT_EQ(l[2].tipo, TValorBruto::Nulo) << n;
        else
            ASSERT_EQ(l[2].real, n / 4.0) << n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TDriverSessao> m_sessao;
};

TEST_F(SqliteAntecipado, OutrosComandosDaSessaoEntreAsLinhas) {
    auto longa = consulta(QStringLiteral("select n, texto, x from t order by n"));
    auto curta = m_sessao->NovoComando();
    curta->Prepara(QStringLiteral("select texto from t where n = :n"));
    TLinha linha, outra;
    for (int n = 1; n <= 20000; ++n) {
        ASSERT_TRUE(longa->Proxima(linha)) << n;
        confere(linha, n);
        if (n % 997 == 0) {
            // A lookup and a write on the same connection, in the middle.
            curta->Executa({{ftInteger, 20001 - n}});
            ASSERT_TRUE(curta->Proxima(outra));
            EXPECT_EQ(outra[0].texto, QByteArray("linha ") + QByteArray::number(20001 - n));
            curta->Fecha();
            m_sessao->ExecutaScript(QStringLiteral("insert into registro values (%1)").arg(n));
        }
    }
    EXPECT_FALSE(longa->Proxima(linha));
    auto conta = consulta(QStringLiteral("select count(*) from registro"));
    ASSERT_TRUE(conta->Proxima(outra));
    EXPECT_EQ(outra[0].inteiro, 20000 / 997);
}

TEST_F(SqliteAntecipado, FecharReexecutarDestruirEDesconectarNoMeio) {
    auto c = consulta(QStringLiteral("select n, texto, x from t order by n"));
    TLinha linha;
    for (int n = 1; n <= 5000; ++n)
        ASSERT_TRUE(c->Proxima(linha));
    // Closed in the middle and run again: from the first row.
    c->Fecha();
    c->Executa({});
    for (int n = 1; n <= 20000; ++n) {
        ASSERT_TRUE(c->Proxima(linha));
        confere(linha, n);
    }
    EXPECT_FALSE(c->Proxima(linha));
    // Dropped in the middle of a read-ahead, then the session disconnected
    // in the middle of another.
    auto d = consulta(QStringLiteral("select n, texto, x from t"));
    for (int n = 1; n <= 3000; ++n)
        ASSERT_TRUE(d->Proxima(linha));
    d.reset();
    c->Executa({});
    for (int n = 1; n <= 3000; ++n)
        ASSERT_TRUE(c->Proxima(linha));
    m_sessao->Desconecta();
    EXPECT_FALSE(m_sessao->Conectada());
}

TEST_F(SqliteAntecipado, ErroNoMeioDoResultadoDepoisDasLinhasAnteriores) {
    auto c = consulta(QStringLiteral("select n, texto, case when n = 9000 then"
                                     " abs(-9223372036854775808) else x end from t"));
    TLinha linha;
    int lidas = 0;
    QString erro;
    try {
        while (c->Proxima(linha))
            confere(linha, ++lidas);
    } catch (const EErro &e) {
        erro = e.mensagem();
    }
    EXPECT_EQ(lidas, 8999);
    EXPECT_EQ(erro, QStringLiteral("integer overflow"));
    // The statement can be run again after its error.
    c->Executa({});
    ASSERT_TRUE(c->Proxima(linha));
    confere(linha, 1);
}

} // namespace
