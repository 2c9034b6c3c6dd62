#pragma once
// The player's country code for the country leaderboard: guessed from the device language on the first
// run, replaced by the country of a reverse-geocoding lookup when the location service is allowed.
// Stored scrambled under "CodeCountry". Main thread only.
#include <string>

#include "engine/scene/Component.h"

/// Finds and stores the player's two-letter country code.
class GetCountryPlayer : public zv::ComponentT<GetCountryPlayer> {
  public:
    /// Store key of the code.
    std::string nameVarCodeCountry = "CodeCountry";
    /// Reverse-geocoding service address (scheme and host); "" = no lookup. Start-up fills it from the
    /// setting "geocode.address" when the scene leaves it empty.
    std::string geocodeAddress;
    /// Access key appended as "&key=..." when not empty (setting "geocode.key"); never logged.
    std::string geocodeKey;

    /// The table's code for a device language by English name; "Null" for an unknown or unreported one.
    static std::string ToCountryCode(const std::string& language);
    /// Country short name from a reverse-geocoding XML answer; "" when the answer gives none.
    static std::string CountryFromGeocodeXml(const std::string& body);

    void Start() override;

    /// The lookup routine (public for tests).
    zv::Routine LocationLookup();
};
