#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/demo.h"
#include "host/editions.h"
#include "host/print.h"
#include "host/session.h"
#include "platform/core/exceptions.h"

namespace refhost {
namespace {

const char* const kListaNaoModal =
    "# The receiving-order list, modeless: filters and the period check.\n"
    "open modeless\n"
    "expect form F_OrdemRecebimento\n"
    "expect value cbAbertos 1\n"
    "expect rows View_OrdemRecebimento 8\n"
    "check cbFinalizadas 0\n"
    "expect rows View_OrdemRecebimento 7\n"
    "check cbAbertos 0\n"
    "check cbLiberadas 0\n"
    "check cbEncerradas 0\n"
    "expect rows View_OrdemRecebimento 0\n"
    "expect enabled B_Altera 0\n"
    "check cbAbertos 1\n"
    "check cbLiberadas 1\n"
    "check cbEncerradas 1\n"
    "check cbFinalizadas 1\n"
    "expect rows View_OrdemRecebimento 8\n"
    "row View_OrdemRecebimento 1\n"
    "type EdtDataInicio 31/12/2099\n"
    "click B_Localiza\n"
    "expect message Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!\n"
    "click B_Sair\n";

const char* const kListaModal =
    "# The receiving-order list, modal: shown until Sair closes it.\n"
    "open modal\n"
    "  expect form F_OrdemRecebimento\n"
    "  expect visible B_Print 0\n"
    "  check cbAbertos 0\n"
    "  check cbLiberadas 0\n"
    "  check cbFinalizadas 0\n"
    "  expect rows View_OrdemRecebimento 1\n"
    "  expect cell View_OrdemRecebimento 1 SITUACAO Encerrada\n"
    "  click B_Sair\n"
    "end\n";

// The print entry points of the library's export table, in ordinal order.
const char* const kExportacoesImpressao[] = {
#define ENTRY(ord, name)
#define PENDING(ord, name) #name,
#define PRINT(ord, name, routine) #name,
#include "shell/entry_points.def"
#undef ENTRY
#undef PENDING
#undef PRINT
};

// The print entry points the built library exports today.
std::vector<std::string> ExportacoesDisponiveis() {
  std::vector<std::string> r;
  Biblioteca lib;
  for (const char* nome : kExportacoesImpressao) {
    try {
      lib.Simbolo(nome);
      r.push_back(nome);
    } catch (const Falha&) {
    }
  }
  return r;
}

void Escreve(const std::filesystem::path& p, const char* texto) {
  std::ofstream out(p, std::ios::binary);
  out << texto;
  if (!out) throw Falha("cannot write " + p.string());
}

}  // namespace

bool ExecutaDemo(const std::string& pasta, std::ostream& out, const std::string& servidor) {
  namespace fs = std::filesystem;
  fs::create_directories(pasta);
  const fs::path dir(pasta);
  const std::string banco = servidor.empty() ? (dir / "demo.db").string() : servidor;
  if (servidor.empty())
    for (const char* sufixo : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm"}) fs::remove(banco + sufixo);

  bool tudoOk = true;
  int passo = 0;
  auto etapa = [&](const std::string& nome, const std::function<std::string()>& acao) {
    ++passo;
    try {
      std::string detalhe = acao();
      out << "[" << passo << "] " << nome << ": ok" << (detalhe.empty() ? "" : " - " + detalhe) << "\n";
    } catch (const std::exception& e) {
      tudoOk = false;
      out << "[" << passo << "] " << nome << ": FAILED - " << e.what() << "\n";
    }
    out.flush();
  };

  etapa("create the demo database", [&] {
    CriaBanco(banco, true);
    return Exibivel(banco);
  });
  etapa("open the receiving-order list (modeless) with a script", [&] {
    const fs::path s = dir / "list-modeless.script";
    Escreve(s, kListaNaoModal);
    ExecutaRoteiroArquivo(banco, s.string(), out);
    return s.string();
  });
  etapa("open the receiving-order list (modal) with a script", [&] {
    const fs::path s = dir / "list-modal.script";
    Escreve(s, kListaModal);
    ExecutaRoteiroArquivo(banco, s.string(), out);
    return s.string();
  });
  // Every print edition the library exports, on the two orders of the demo's first load.
  int documento = 0;
  std::vector<std::string> exportacoes;
  etapa("load the library", [&] {
    exportacoes = ExportacoesDisponiveis();
    return std::to_string(exportacoes.size()) + " print entry point(s) exported";
  });
  for (const std::string& exportacao : exportacoes) {
    etapa("print " + exportacao, [&] {
      PedidoImpressao p;
      p.banco = banco;
      p.exportacao = exportacao;
      if (EdicaoAvulsa(exportacao)) {
        // The stand-alone form: what a user types for a load outside the system.
        p.itens = {{"CARNE BOVINA SEM OSSO CONGELADA - ACEM", 1250.5, 50, "CAIXAS"},
                   {"MIUDOS BOVINOS CONGELADOS - FIGADO", 310, 20, "CAIXAS"}};
        p.ajustes = {{"Edit2", "Distribuidora de Alimentos Litoral Sul Ltda"},
                     {"Edit4", "Florianopolis - SC"},
                     {"Edit3", "RODOVIARIO - IXR4B21"},
                     {"Edit5", "18:30"},
                     {"Edit6", "0045871"},
                     {"Edit7", "1"},
                     {"Edit8", "100231"},
                     {"Edit13", "Frigorifico Vale do Taquari Ltda"},
                     {"Edit14", "SIF 2543"},
                     {"Edit15", "Frigorifico Vale do Taquari Ltda"}};
      } else {
        p.pedidos = {5001, 5002};
        p.ajustes = {{"NumeroDocumento", std::to_string(++documento)},
                     {"edObsGeral", "Certificado de demonstração"}};
      }
      p.saida = (dir / "out").string();
      ResultadoImpressao r = Imprime(p);
      if (r.recusada) throw Falha("refused: " + r.mensagem);
      if (r.vazia) throw Falha("the job on " + r.impressora + " printed nothing");
      if (!r.naoProduzido.empty()) throw Falha(r.naoProduzido);
      for (const std::string& e : r.erros)
        if (e.rfind(r.impressora + ": ", 0) != 0) throw Falha("printed outside its job: " + e);
      return Resumo(r) + " -> " + r.arquivoTexto + ", " + r.arquivoPdf;
    });
  }
  out << (tudoOk ? "demo: all steps passed" : "demo: some steps FAILED") << "\n";
  return tudoOk;
}

}  // namespace refhost
