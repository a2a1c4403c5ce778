/*
 * Turns the values of one paid ad impression into a dictionary and raises it on an event for the
 * analytics side.
 */
#include "framework/ads/AbstractMediation.h"

namespace Kestrune::Ads {

Events::DictionaryData PaidImpression::ToDictionary() const {
    Events::DictionaryData d;
    d.Add("mediation", mediation);
    d.Add("revenue", revenue);
    d.Add("currency", currency);
    d.Add("network", network);
    d.Add("placement", placement);
    d.Add("unit", unit);
    d.Add("adFormat", adFormat);
    return d;
}

void AbstractMediation::RaisePaid(Events::DictionaryEvent* target, const std::string& mediation,
                                  const std::string& unit, double revenue,
                                  const std::string& network, const std::string& placement,
                                  const std::string& adFormat) {
    if (!target) return;
    // The braces fill the struct by position, in its declared order and not in the parameter
    // order, so unit goes after placement. Revenue is passed on unconverted and labelled USD.
    PaidImpression p{mediation, revenue, "USD", network, placement, unit, adFormat};
    target->Raise(p.ToDictionary());
}

}  // namespace Kestrune::Ads
