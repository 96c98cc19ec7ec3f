#include "variables/TEuroCurrency.h"

#include "services/TVordProfile.h"
#include "variables/definition_files.h"

#include <optional>

namespace {

constexpr size_t MaxText = 255;

}  // namespace

TEuroCurrency::TEuroCurrency() : Name("Euro"), Symbol("\x80") {}

std::vector<TEuroCurrency>& Currencies() {
    static std::vector<TEuroCurrency> currencies;
    return currencies;
}

int LoadCurrencies(const std::string& path, std::vector<std::string>* problems) {
    std::vector<TEuroCurrency>& currencies = Currencies();
    currencies.clear();
    int count = TVordProfile("GENERAL", path).GetInt("nCurrencies", 0);
    if (count > MaxCurrencies) {
        ReportDefinitionProblem(problems, "EURO.DEF: nCurrencies=" + std::to_string(count) + " read as " +
                                              std::to_string(MaxCurrencies));
        count = MaxCurrencies;
    }
    for (int n = 1; n <= count; ++n) {
        const std::string section = "CURRENCY" + std::to_string(n);
        const TVordProfile profile(section, path);
        TEuroCurrency currency;
        currency.Name = profile.GetString("Name", "").substr(0, MaxText);
        currency.Symbol = profile.GetString("Symbol", "").substr(0, MaxText);
        if (currency.Symbol.empty()) currency.Symbol = currency.Name;
        const std::string rate = profile.GetString("Rate", "1");
        const std::optional<double> value = ParseDecimalNumber(rate);
        // Conversion divides by the rate.
        if (currency.Name.empty()) {
            ReportDefinitionProblem(problems, "EURO.DEF [" + section + "] left out: no Name");
        } else if (!value || *value <= 0) {
            ReportDefinitionProblem(problems, "EURO.DEF [" + section + "] left out: Rate=" + rate +
                                                  " is not a number above 0");
        } else {
            currency.Rate = *value;
            currencies.push_back(std::move(currency));
        }
    }
    return static_cast<int>(currencies.size());
}
