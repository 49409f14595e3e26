// Format settings and the formatting/conversion routines of the original run-time library.
// Every routine takes a settings object; none reads the process locale. The library's own
// settings are Brazilian (decimal ",", thousands ".", "dd/mm/yyyy").
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "";
  std::string TimePMString = "";
  std::string ShortMonthNames[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                     "jul", "ago", "set", "out", "nov", "dez"};
  std::string LongMonthNames[12] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
  std::string ShortDayNames[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::string LongDayNames[7] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira", "sábado"};
  int TwoDigitYearCenturyWindow = 50;

  static TFormatSettings Brazilian() { return TFormatSettings(); }
};

// The library's settings object (Brazilian by default). Tests may change and restore it.
TFormatSettings& FormatSettings();

// Delphi FormatFloat: sections ";", "0", "#", ".", ",", "E+", quoted literals; rounding half
// away from zero on the decimal value.
std::string FormatFloat(const std::string& format, double value,
                        const TFormatSettings& fs = FormatSettings());
// Delphi FormatDateTime: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// t tt am/pm "/" ":" and quoted literals.
std::string FormatDateTime(const std::string& format, TDateTime dt,
                           const TFormatSettings& fs = FormatSettings());

std::string IntToStr(int64_t value);
std::string FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
std::string DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// Conversions raise EConvertError with the run-time library's message on bad input
// (e.g. "'abc' is not a valid integer value").
int64_t StrToInt(const std::string& s);
int64_t StrToIntDef(const std::string& s, int64_t def);
bool TryStrToInt(const std::string& s, int64_t& out);
double StrToFloat(const std::string& s, const TFormatSettings& fs = FormatSettings());
double StrToFloatDef(const std::string& s, double def, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDate(const std::string& s, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateDef(const std::string& s, TDateTime def, const TFormatSettings& fs = FormatSettings());
bool TryStrToDate(const std::string& s, TDateTime& out, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(const std::string& s, const TFormatSettings& fs = FormatSettings());
bool TryStrToDateTime(const std::string& s, TDateTime& out, const TFormatSettings& fs = FormatSettings());
TDateTime StrToTime(const std::string& s, const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(const std::string& s, TDateTime& out, const TFormatSettings& fs = FormatSettings());
