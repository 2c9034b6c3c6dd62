// The player's country: the language guess, the reverse-geocoding answer, and the location lookup.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/progress/ProfileFixture.h"
#include "http.h"
#include "web/GetCountryPlayer.h"

namespace {

// Builds a geocoder reply with two results. The caller's components go into the first, and the
// second holds the country ZZ. A parser that ran on into the second result would return ZZ, so the
// cases below that expect an empty code also check that it stops after the first.
std::string Answer(const std::string& status, const std::string& components) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GeocodeResponse><status>" + status +
           "</status><result>" + "<type>street_address</type><formatted_address>x</formatted_address>" +
           components +
           "</result><result><address_component><short_name>ZZ</short_name><type>country</type>"
           "</address_component></result></GeocodeResponse>";
}

// The long name comes before the short one and each component carries two types, so a reader that
// took the first name it met would get "CZ long" instead of "CZ".
std::string Component(const std::string& shortName, const std::string& type) {
    return "<address_component><long_name>" + shortName + " long</long_name><short_name>" + shortName +
           "</short_name><type>" + type + "</type><type>political</type></address_component>";
}

TEST(CountryCode, LanguageTableKeepsItsOwnCodes) {
    // The expected codes are the table's own and need not be the usual ones: Czech gives HK and
    // Greek gives JR. An unknown or empty language gives the word "Null", not an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Czech", "HK"},      {"Greek", "JR"},          {"Bulgarian", "BJ"},
        {"Faroese", "FU"},    {"Basque", "US"},         {"English", "US"},
        {"Dutch", "BE"},      {"Serbo-Croatian", "SP"}, {"Simplified Chinese", "CN"},
        {"Vietnamese", "VN"}, {"Klingon", "Null"},      {"", "Null"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_EQ(GetCountryPlayer::ToCountryCode(language), code) << language;
}

TEST(CountryCode, GeocodeAnswerGivesTheFirstCountryComponentOfTheFirstResult) {
    struct Case {
        std::string body;
        std::string code;
    };
    // The code is passed on as the service wrote it, so "cz" stays in lower case. Here a missing
    // country is an empty string, unlike the "Null" of the language table.
    const std::vector<Case> cases = {
        {Answer("OK", Component("10", "street_number") + Component("Praha", "locality") +
                          Component("CZ", "country")),
         "CZ"},
        {Answer("OK", Component("cz", "country") + Component("DE", "country")),
         "cz"},                                              // later ones are not read
        {Answer("OK", Component("Praha", "locality")), ""},  // no country
        {Answer("ZERO_RESULTS", Component("CZ", "country")), ""},
        {"<GeocodeResponse><status>OK</status></GeocodeResponse>", ""},  // no result
        {"<html>not the service", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCountryPlayer::CountryFromGeocodeXml(c.body), c.code) << c.body;
}

struct Country : ProfileFixture {
    // The object is inactive while the component is added, so the address is in place before
    // activation can start the lookup.
    GetCountryPlayer* Spawn(const std::string& address = "https://geo.example") {
        zv::GameObject* o = engine->CreateObject("Country");
        o->SetActive(false);
        auto* c = o->AddComponent<GetCountryPlayer>();
        c->geocodeAddress = address;
        o->SetActive(true);
        engine->System<zv::HttpPump>().http = &http;
        return c;
    }
    // Advances in 0.1 s frames, so 4 s is about 40 steps. Rounding in the float sum can shift that
    // by one, and the waits in these tests leave room for it.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) engine->Step(0.1f);
    }
    std::string Code() { return Read("CodeCountry"); }
};

TEST_F(Country, FirstRunGuessesFromTheLanguageAndKeepsAUsableCode) {
    device.systemLanguage = "Czech";
    Spawn();
    engine->Step(0.02f);
    EXPECT_EQ(Code(), "HK");
    EXPECT_TRUE(http.sent.empty());  // location off: no lookup

    // French would give FR, as the last part shows, so a code that is still HK means the stored
    // one was not guessed again.
    device.systemLanguage = "French";
    Spawn();
    engine->Step(0.02f);
    EXPECT_EQ(Code(), "HK");  // a usable stored code stays

    // "Null" is a stored value but not a usable one, so the guess runs again, with the language
    // still French.
    SaveLoadData::SaveData("CodeCountry", "Null", true);
    Spawn();
    engine->Step(0.02f);
    EXPECT_EQ(Code(), "FR");
}

TEST_F(Country, LocationLookupStoresTheServicesCountry) {
    device.systemLanguage = "English";
    device.locationEnabled = true;
    // Both the location and the reply take several polls, so the lookup has to carry on over many
    // frames.
    device.initializingPolls = 3;
    device.latitude = 50.0875, device.longitude = 14.4213;
    http.Answer("https://geo.example/maps/api/geocode/xml",
                Answer("OK", Component("Praha", "locality") + Component("CZ", "country")), 3);
    Spawn();
    Run(4.0f);
    ASSERT_EQ(http.sent.size(), 1u);
    // Latitude comes first and both numbers have six decimals, so 50.0875 is sent as 50.087500.
    // With no key set, the query has no key parameter.
    EXPECT_EQ(http.sent[0].url,
              "https://geo.example/maps/api/geocode/xml?latlng=50.087500,14.421300&sensor=true");
    EXPECT_EQ(Code(), "CZ");
    EXPECT_EQ(device.startCount, 1);
    EXPECT_EQ(device.stopCount, 1);
}

TEST_F(Country, FailedLookupsLeaveTheGuess) {
    struct Case {
        const char* what;
        bool fails;
        int initializing;
        bool httpError;
        std::string body;
        std::string address;
        // Tells the failures before the request (no location, no address) from those after it,
        // where one request must have gone out.
        bool expectRequest;
    };
    const std::vector<Case> cases = {
        {"service fails", true, 0, false, "", "https://geo.example", false},
        {"still initialising after 20 s", false, 1000, false, "", "https://geo.example", false},
        {"transport error", false, 0, true, "", "https://geo.example", true},
        {"status not OK", false, 0, false, Answer("ZERO_RESULTS", Component("CZ", "country")),
         "https://geo.example", true},
        {"no country", false, 0, false, Answer("OK", Component("Praha", "locality")), "https://geo.example",
         true},
        {"no service address", false, 0, false, "", "", false},
    };
    for (const auto& c : cases) {
        // A code left by the previous case would count as usable and hide a missing guess. The
        // fresh device also sets the stop count back for the check below.
        store().DeleteAll();
        http.replies.clear();
        http.sent.clear();
        device = zv::FakeDevice{};
        device.systemLanguage = "Spanish";
        device.locationEnabled = true;
        device.locationFails = c.fails;
        device.initializingPolls = c.initializing;
        if (c.httpError)
            http.Fail("https://geo.example", "connection refused");
        else
            http.Answer("https://geo.example", c.body);
        Spawn(c.address);
        // Runs past the 20 s after which the lookup gives up on a location that is still
        // initialising.
        Run(25.0f);
        EXPECT_EQ(Code(), "ES") << c.what;
        EXPECT_EQ(http.sent.size(), c.expectRequest ? 1u : 0u) << c.what;
        EXPECT_EQ(device.stopCount, 1) << c.what;  // the location service is always stopped again
    }
}

TEST_F(Country, AccessKeyIsEncodedIntoTheQuery) {
    device.locationEnabled = true;
    http.Answer("https://geo.example", Answer("OK", Component("DE", "country")));
    GetCountryPlayer* c = Spawn();
    // Set after activation but before the first step, and still in time for the request. Left
    // unencoded, the & would end the value after "k" and turn "y=1" into a parameter of its own.
    c->geocodeKey = "k&y=1";
    engine->Step(0.02f);
    Run(1.0f);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_NE(http.sent[0].url.find("&key=k%26y%3D1"), std::string::npos);
}

}  // namespace
