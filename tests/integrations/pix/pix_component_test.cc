#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "integrations/pix/br_code.h"
#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/pix_cd_psp.h"
#include "integrations/pix/psp_itau.h"

namespace {

// Computed here independently of the builder: bit by bit over the message, MSB first.
uint16_t Crc(const std::string& s) {
  uint32_t reg = 0xFFFF;
  for (unsigned char byte : s)
    for (int bit = 7; bit >= 0; --bit) {
      bool in = (byte >> bit) & 1, top = (reg >> 15) & 1;
      reg = (reg << 1) & 0xFFFF;
      if (in != top) reg ^= 0x1021;
    }
  return static_cast<uint16_t>(reg);
}
std::string Tlv(const std::string& id, const std::string& v) {
  char len[3];
  snprintf(len, sizeof len, "%02zu", v.size());
  return id + len + v;
}
std::string WithCrc(std::string p) {
  p += "6304";
  char c[5];
  snprintf(c, sizeof c, "%04X", Crc(p));
  return p + c;
}

TEST(BrCode, CrcIsTheCcittFalseOfThePayload) {
  EXPECT_EQ(CRC16CCITT("123456789"), 0x29B1);
  EXPECT_EQ(Crc("123456789"), 0x29B1);
}

TEST(BrCode, StaticPayloadMatchesThePublishedExample) {
  TPixCDLoc pix;
  pix.Recebedor().SetNome("Fulano de Tal");
  pix.Recebedor().SetCidade("BRASILIA");
  EXPECT_EQ(pix.GerarQRCodeEstatico("123e4567-e12b-12d1-a456-426655440000", Currency{}, "", ""),
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
            "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
}

TEST(BrCode, PayloadsCarryTheirFieldsAndAValidCrc) {
  TPixCDLoc pix;
  pix.Recebedor().SetNome("Frigorífico São João");
  pix.Recebedor().SetCidade("Goiânia");
  pix.Recebedor().SetCEP("74000-100");
  std::string stat = pix.GerarQRCodeEstatico("fin@frigo.com.br", Currency::FromDouble(1234.5), "Boleto 77", "TX1");
  EXPECT_EQ(stat, WithCrc(Tlv("00", "01") +
                          Tlv("26", Tlv("00", "br.gov.bcb.pix") + Tlv("01", "fin@frigo.com.br") + Tlv("02", "Boleto 77")) +
                          Tlv("52", "0000") + Tlv("53", "986") + Tlv("54", "1234.50") + Tlv("58", "BR") +
                          Tlv("59", "Frigorifico Sao Joao") + Tlv("60", "Goiania") + Tlv("61", "74000100") +
                          Tlv("62", Tlv("05", "TX1"))));
  std::string dyn = pix.GerarQRCodeDinamico("https://pix.example.com/qr/v2/abc");
  EXPECT_EQ(dyn, WithCrc(Tlv("00", "01") + Tlv("01", "12") +
                         Tlv("26", Tlv("00", "br.gov.bcb.pix") + Tlv("25", "pix.example.com/qr/v2/abc")) +
                         Tlv("52", "0000") + Tlv("53", "986") + Tlv("58", "BR") + Tlv("59", "Frigorifico Sao Joao") +
                         Tlv("60", "Goiania") + Tlv("61", "74000100") + Tlv("62", Tlv("05", "***"))));
}

TEST(PixComponent, StartsWithItsDefaults) {
  TPixCDLoc pix;
  EXPECT_EQ(pix.TimeOut(), 90000);
  EXPECT_EQ(pix.NivelLog(), 1);
  EXPECT_EQ(pix.Ambiente(), TPagPixCDAmbienteLoc::ambTeste);
  EXPECT_TRUE(pix.ArqLOG().empty());
  EXPECT_EQ(pix.PSP(), nullptr);
}

TEST(PixComponent, ReceiverSettersNormalise) {
  TPagPixRecebedor r;
  r.SetNome("  José da Silva Comércio de Carnes e Derivados ");
  EXPECT_EQ(r.Nome(), "Jose da Silva Comercio de");
  r.SetCidade("São José dos Campos");
  EXPECT_EQ(r.Cidade(), "Sao Jose dos Ca");
  r.SetNome("Ñandú Øster × Þór");
  EXPECT_EQ(r.Nome(), "Nandu 0ster x bor");
  r.SetCEP("12.245-000");
  EXPECT_EQ(r.CEP(), "12245000");
  r.SetUF(" sp ");
  EXPECT_EQ(r.UF(), "sp");
  r.SetUF("");
  EXPECT_EQ(r.UF(), "");

  r.SetUF("MG");
  try {
    r.SetUF("xx");
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(), "UF inválido: XX");
  }
  EXPECT_EQ(r.UF(), "MG");

  struct {
    int mcc;
    bool ok;
  } mccs[] = {{0, true}, {100, true}, {9999, true}, {99, false}, {10000, false}, {-1, false}};
  for (auto c : mccs) {
    r.SetCodCategoriaComerciante(5000);
    if (c.ok) {
      r.SetCodCategoriaComerciante(c.mcc);
      EXPECT_EQ(r.CodCategoriaComerciante(), c.mcc);
    } else {
      EXPECT_THROW(r.SetCodCategoriaComerciante(c.mcc), EPagPixException) << c.mcc;
      EXPECT_EQ(r.CodCategoriaComerciante(), 5000);
    }
  }
}

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PixComponent, PayloadErrorsAreCollectedLoggedAndRaised) {
  TPixCDLoc pix;
  std::vector<std::string> seen;
  pix.QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  try {
    pix.GerarQRCodeEstatico("", Currency{}, "", "");
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(),
              "Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"
              "Chave Pix não informada\r\nChave Pix inválida\r\n");
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "GerarQRCodeEstatico( 0, , ,  )");
  EXPECT_EQ(seen[1].rfind("EPagPixException: Nome do Recebedor", 0), 0u);
  try {
    pix.GerarQRCodeEstatico(Currency::FromDouble(10.5));
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(), "Componente PagPSP não atribuido");
  }
  pix.Recebedor().SetNome("A");
  pix.Recebedor().SetCidade("B");
  seen.clear();
  pix.GerarQRCodeDinamico("loc/1");
  EXPECT_EQ(seen.at(0), "GerarQRCodeDinamico( loc/1 )");
  seen.clear();
  pix.GerarQRCodeDinamico("loc/1", "TX", Currency::FromDouble(10.5));
  EXPECT_EQ(seen.at(0), "GerarQRCodeDinamico( loc/1, TX, 10.5 )");
}

TEST(PixComponent, LogLevelGatesTheFileButNotTheEvent) {
  std::string path = ::testing::TempDir() + "/pix-log-level.log";
  std::remove(path.c_str());
  TPixCDLoc pix;
  pix.SetArqLOG(path);
  pix.SetNivelLog(0);
  int seen = 0;
  pix.QuandoGravarLog = [&](const std::string&, bool&) { ++seen; };
  pix.RegistrarLog("nivel um", 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(ReadFile(path), "");

  pix.SetNivelLog(1);
  pix.RegistrarLog("Ação registrada", 1);
  pix.RegistrarLog("nivel dois", 2);
  std::string file = ReadFile(path);
  EXPECT_NE(file.find(" - A\xE7\xE3o registrada\r\n"), std::string::npos);  // Windows-1252
  EXPECT_EQ(file.find("nivel dois"), std::string::npos);
  // dd/mm/yy hh:nn:ss:zzz - text
  EXPECT_TRUE(file.size() > 24 && file[2] == '/' && file[5] == '/' && file[8] == ' ' && file[11] == ':' &&
              file[17] == ':' && file.substr(21, 3) == " - ")
      << file;

  pix.QuandoGravarLog = [](const std::string&, bool& tratado) { tratado = true; };
  pix.RegistrarLog("tratado", 1);
  EXPECT_EQ(ReadFile(path).find("tratado"), std::string::npos);

  pix.QuandoGravarLog = nullptr;
  pix.SetArqLOG("/nonexistent-dir/x.log");
  EXPECT_NO_THROW(pix.RegistrarLog("sem pasta", 1));
}

TEST(PixComponent, LinksTwoWayFromEitherSideAndForgetsAFreedPartner) {
  std::vector<std::string> seen;
  auto pix = std::make_unique<TPixCDLoc>();
  pix->QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  auto psp = std::make_unique<TPixCDPSPItau>();
  psp->SetName("PSPItau");
  psp->SetPagPixCD(pix.get());
  EXPECT_EQ(pix->PSP(), psp.get());
  EXPECT_EQ(seen, (std::vector<std::string>{"Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau"}));

  auto other = std::make_unique<TPixCDPSPItau>();
  seen.clear();
  pix->SetPSP(other.get());
  EXPECT_EQ(psp->PagPixCD(), nullptr);
  EXPECT_EQ(other->PagPixCD(), pix.get());
  EXPECT_EQ(seen, (std::vector<std::string>{"Atribuindo PSP: TPixCDPSPItau, Nome: ", "Atribuindo PSP: Nil",
                                            "Atribuindo PSP: TPixCDPSPItau, Nome: "}));

  seen.clear();
  other.reset();
  EXPECT_EQ(pix->PSP(), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Removendo PSP: TPixCDPSPItau, Nome: "}));

  pix->SetPSP(psp.get());
  pix.reset();
  EXPECT_EQ(psp->PagPixCD(), nullptr);
  EXPECT_THROW(psp->PrepararHTTP(), EPagPixException);
}

}  // namespace
