/*
 * Keeps a stored country code for the player, first guessed from the device language and then
 * replaced by a location lookup when one succeeds. Start saves the guess before it launches the
 * LocationLookup routine, so a lookup that ends early leaves a usable value in the store. The
 * routine passes the service's answer to CountryFromGeocodeXml and overwrites the stored code only
 * when that returns something.
 */
#include "web/GetCountryPlayer.h"

#include <cstdio>
#include <map>

#include "Settings.h"
#include "core/Modules.h"
#include "device.h"
#include "engine/util/Log.h"
#include "http.h"
#include "progress/SaveLoadData.h"
#include "xml.h"

std::string GetCountryPlayer::ToCountryCode(const std::string& language) {
    static const std::map<std::string, std::string> kCodes = {
        {"Afrikaans", "ZA"},
        {"Arabic", "SA"},
        {"Basque", "US"},
        {"Belarusian", "BY"},
        {"Bulgarian", "BJ"},
        {"Catalan", "ES"},
        {"Chinese", "CN"},
        {"Czech", "HK"},
        {"Danish", "DK"},
        {"Dutch", "BE"},
        {"English", "US"},
        {"Estonian", "EE"},
        {"Faroese", "FU"},
        {"German", "DE"},
        {"Greek", "JR"},
        {"Hebrew", "IL"},
        {"Hungarian", "HU"},
        {"Icelandic", "IS"},
        {"Indonesian", "ID"},
        {"Italian", "IT"},
        {"Japanese", "JP"},
        {"Korean", "KR"},
        {"Latvian", "LV"},
        {"Lithuanian", "LT"},
        {"Norwegian", "NO"},
        {"Finnish", "FI"},
        {"French", "FR"},
        {"Polish", "PL"},
        {"Portuguese", "PT"},
        {"Romanian", "RO"},
        {"Russian", "RU"},
        {"Serbo-Croatian", "SP"},
        {"Slovak", "SK"},
        {"Slovenian", "SI"},
        {"Spanish", "ES"},
        {"Swedish", "SE"},
        {"Thai", "TH"},
        {"Turkish", "TR"},
        {"Ukrainian", "UA"},
        {"Vietnamese", "VN"},
        {"Simplified Chinese", "CN"},
        {"Traditional Chinese", "CN"},
    };
    auto it = kCodes.find(language);
    // The match is exact, including upper and lower case. "Null" is the marker that Start treats
    // like a missing code.
    return it == kCodes.end() ? "Null" : it->second;
}

std::string GetCountryPlayer::CountryFromGeocodeXml(const std::string& body) {
    std::string error;
    auto doc = zv::ParseXml(body, &error);
    if (!doc) {
        ZV_WARN("Country", "geocoding answer is not XML (%s)", error.c_str());
        return "";
    }
    const zv::XmlElement* status = doc->FindFirst("status");
    if (!status || status->text != "OK") return "";
    const zv::XmlElement* result = doc->FindFirst("result");
    if (!result) return "";
    std::string candidate;
    bool found = false;
    for (const auto& component : result->children) {
        if (component.name != "address_component") continue;
        // All parts of a component are read before found is tested, so short_name and type may
        // come in either order. A component with short_name "FR" and type "country" gives "FR"; a
        // further type such as "political" changes nothing.
        for (const auto& part : component.children) {
            if (part.name == "short_name")
                candidate = part.text;
            else if (part.name == "type" && part.text == "country")
                found = true;
        }
        if (found) break;
    }
    return found ? candidate : "";
}

void GetCountryPlayer::Start() {
    // The key setting is read only together with the address setting, so an address set by the
    // scene is not paired with a key from the settings.
    if (geocodeAddress.empty() && Modules.settings) {
        geocodeAddress = Modules.settings->GetString("geocode.address");
        if (geocodeKey.empty()) geocodeKey = Modules.settings->GetString("geocode.key");
    }
    const std::string stored = SaveLoadData::LoadData(nameVarCodeCountry, true);
    // A stored "Null" counts as missing, so the guess is tried again at the next start.
    if (stored.empty() || stored == "Null") {
        const std::string language = Modules.device ? Modules.device->SystemLanguage() : "";
        SaveLoadData::SaveData(nameVarCodeCountry, ToCountryCode(language), true);
    }
    if (Modules.device && Modules.device->LocationEnabledByUser()) StartCoroutine(LocationLookup());
}

zv::Routine GetCountryPlayer::LocationLookup() {
    zv::Device* device = Modules.device;
    if (!device) co_return;
    device->StartLocation();
    // Up to 20 waits of one second each while the service initializes.
    int maxWait = 20;
    while (device->LocationState() == zv::LocationStatus::initializing && maxWait > 0) {
        co_await zv::WaitForSeconds(1.0f);
        --maxWait;
    }
    if (maxWait < 1 || device->LocationState() == zv::LocationStatus::failed) {
        device->StopLocation();
        co_return;
    }
    double latitude = 0.0, longitude = 0.0;
    // The position is read before the service is stopped. Each exit after StartLocation passes
    // through one StopLocation call.
    const bool located = device->LastLocation(latitude, longitude);
    device->StopLocation();
    if (!located) co_return;
    if (geocodeAddress.empty() || !Modules.http) {
        ZV_LOG("Country", "no geocoding service set; the country stays as guessed");
        co_return;
    }
    char position[80];
    // Fixed six decimals: 48.8566 and 2.3522 become "48.856600,2.352200".
    std::snprintf(position, sizeof position, "%.6f,%.6f", latitude, longitude);
    std::string url = geocodeAddress + "/maps/api/geocode/xml?latlng=" + position + "&sensor=true";
    // Escaping keeps characters such as '&' in the key from splitting the query.
    if (!geocodeKey.empty()) url += "&key=" + zv::CurlHttp::Escape(geocodeKey);
    zv::HttpRequestPtr request = Modules.http->Get(url);
    while (!request->isDone) co_await zv::WaitForSeconds(Modules.requestTime);
    if (!request->error.empty()) co_return;
    const std::string code = CountryFromGeocodeXml(request->text());
    if (code.empty()) co_return;
    SaveLoadData::SaveData(nameVarCodeCountry, code, true);
}
