// The console's grammar over a real scene: references into fields, records, arrays,
// children and through references; the profile and the clocks; calls; and its errors.
#include "engine/console/Console.h"
#include "engine/core/Reflection.h"
#include "engine/store/ProfileStore.h"
#include "tests/support/Harness.h"

namespace {

// Feeds command lines to a console over a loaded scene and compares the printed reply, the failure
// count and the objects themselves. The types here exist to be reached by name: a record, a
// component holding one of each kind of field, and a static. Their registrations run before any
// test does, so the scene loader and the console can both find them. The fixture collects what the
// console prints and gives back the last line of each command.
struct Dial {
    int turns = 0;
    eng::Ref<eng::SceneObject> pointer;
};
const eng::RecordRegistration<Dial> dial_reg("Dial", [](auto& r) {
    r.field("turns", &Dial::turns).field("pointer", &Dial::pointer);
});

// The initial values double as expected results: the outer panel keeps most of them, because the
// scene text sets only its references.
struct Panel : eng::Component {
    int count = 3;
    float ratio = 0.5f;
    std::string label = "idle";
    Dial dial;
    std::vector<int> marks{4, 5};
    eng::Ref<Panel> next;
    int pinged = 0;
    void Ping() { ++pinged; }
    void Add(int n) { count += n; }
};
// The pinged counter is left out of the registration, so the console cannot reach it and tests
// read it directly.
const eng::ComponentRegistration<Panel> panel_reg("Panel", [](auto& t) {
    t.field("count", &Panel::count)
        .field("ratio", &Panel::ratio)
        .field("label", &Panel::label)
        .field("dial", &Panel::dial)
        .field("marks", &Panel::marks)
        .field("next", &Panel::next);
    t.op("Ping", &Panel::Ping).op("Add", &Panel::Add);
});

// Lives is shared by the whole process and no fixture resets it, so the read that expects 3 has to
// come before the write of 1.
struct Globals {
    static inline int Lives = 3;
};
const eng::StaticRegistration globals_reg("Globals", [](auto& s) { s.field("Lives", &Globals::Lives); });

struct ConsoleTest : ::testing::Test {
    test::Harness h;
    // Declared after the harness because members are built in order and the console needs the
    // engine.
    eng::Console console{h.engine};
    std::vector<std::string> lines;
    void SetUp() override {
        console.out = [this](const std::string& l) { lines.push_back(l); };
        // Board refers to its child twice, once as a component and once as an object. The child's
        // count is 8 and Board's is 3, so a reply of 8 proves that the reference was followed.
        h.load_text(R"({"objects": [
            {"name": "Board", "components": [{"type": "Panel", "next": "/Board/Inner Part:Panel", "dial": {"pointer": "/Board/Inner Part"}}],
             "children": [{"name": "Inner Part", "components": [{"type": "Panel", "count": 8}]}]}]})");
    }
    // Clears earlier output first, so a command that prints nothing gives an empty string and not
    // the previous reply.
    std::string run(const std::string& line) {
        lines.clear();
        console.run_line(line);
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(ConsoleTest, ReadsAndWritesThroughEveryKindOfStep) {
    // A reply repeats the reference as it was typed, quotes included. A name with a space needs
    // quotes, around either the whole path or just that step.
    struct Case {
        const char* line;
        const char* printed;
    } cases[] = {
        {"get Board:Panel.count", "Board:Panel.count = 3"},
        {"get Board:Panel.ratio", "Board:Panel.ratio = 0.5"},
        {"get Board:Panel.label", "Board:Panel.label = \"idle\""},
        {"get Board:Panel.marks[1]", "Board:Panel.marks[1] = 5"},
        {"get Board:Panel.next.count", "Board:Panel.next.count = 8"},
        {"get Board:Panel.dial.pointer:Panel.count", "Board:Panel.dial.pointer:Panel.count = 8"},
        {"get \"Board/Inner Part\":Panel.count", "\"Board/Inner Part\":Panel.count = 8"},
        {"get Board/\"Inner Part\".active", "Board/\"Inner Part\".active = true"},
        {"get Board:Panel.next", "Board:Panel.next = /Board/Inner Part:Panel"},
        {"get Globals.Lives", "Globals.Lives = 3"},
    };
    for (auto& c : cases) EXPECT_EQ(run(c.line), c.printed) << c.line;

    run("set Board:Panel.count 11");
    run("set Board:Panel.dial.turns 2");
    run("set Board:Panel.label \"busy\"");
    run("set Board/\"Inner Part\".active false");
    run("set Globals.Lives 1");
    // The results are read from the objects and not with get, so a fault shared by reading and
    // writing could not hide itself.
    auto* board = h.find("Board")->get_component<Panel>();
    EXPECT_EQ(board->count, 11);
    EXPECT_EQ(board->dial.turns, 2);
    EXPECT_EQ(board->label, "busy");
    EXPECT_FALSE(h.find("Board")->find_child("Inner Part")->active_self());
    EXPECT_EQ(Globals::Lives, 1);
    EXPECT_EQ(console.failures(), 0);
}

TEST_F(ConsoleTest, ProfileClocksAndCalls) {
    // The key follows the colon and is quoted for its spaces. The store must then hold it without
    // the quotes.
    run("set pref.int:\"Total Enemy In Mission 1\" 12");
    EXPECT_EQ(h.engine.store().get_int("Total Enemy In Mission 1"), 12);
    EXPECT_EQ(run("expect pref.has:\"Total Enemy In Mission 1\" true"), "ok pref.has:\"Total Enemy In Mission 1\"");
    run("set pref.float:Speed 2.5");
    EXPECT_EQ(run("get pref.float:Speed"), "pref.float:Speed = 2.5");
    run("set Time.scale 0");
    EXPECT_EQ(h.engine.time().scale, 0.f);
    run("call Board:Panel.Ping");
    run("call Board:Panel.Add 4");
    EXPECT_EQ(h.find("Board")->get_component<Panel>()->pinged, 1);
    // Add received 4 as a number: 3 + 4 = 7.
    EXPECT_EQ(h.find("Board")->get_component<Panel>()->count, 7);
    run("frames 3");
    // No earlier command or the scene load ran a frame, so the count is exactly the three just
    // asked for.
    EXPECT_EQ(run("expect Time.frame_count 3"), "ok Time.frame_count");
    EXPECT_EQ(console.failures(), 0);
}

TEST_F(ConsoleTest, ExpectComparesNumbersWithinToleranceAndReportsMismatches) {
    // Off by 0.00001, which is within the tolerance. The next line shows that an integer field
    // also matches 3.0.
    EXPECT_EQ(run("expect Board:Panel.ratio 0.50001"), "ok Board:Panel.ratio");
    EXPECT_EQ(run("expect Board:Panel.count 3.0"), "ok Board:Panel.count");
    EXPECT_EQ(run("expect Board:Panel.count 4"), "FAIL Board:Panel.count: got 3, want 4");
    // Two spellings of one object. Quoted as a whole and without the leading slash it does not
    // match; with the slash, and only the spaced name quoted, it does.
    EXPECT_EQ(run("expect Board:Panel.next \"Board/Inner Part\""), "FAIL Board:Panel.next: got /Board/Inner Part:Panel, want \"Board/Inner Part\"");
    EXPECT_EQ(run("expect Board:Panel.next /Board/\"Inner Part\""), "ok Board:Panel.next") << "a component matches its object's path";
    // Only the two FAIL replies count; a passed expect adds nothing.
    EXPECT_EQ(console.failures(), 2);
}

TEST_F(ConsoleTest, MistakesAreOneLineErrorsAndCountAsFailures) {
    // One line for each way to go wrong: unknown object, component, field, operation or command,
    // an index past the two marks, and arguments of the wrong type or number.
    const char* bad[] = {
        "get Nobody:Panel.count",         "get Board:Nope.count",      "get Board:Panel.nothing",
        "get Board:Panel.marks[9]",       "call Board:Panel.Missing",  "call Board:Panel.Add \"x\"",
        "call Board:Panel.Ping 3",        "set Board:Panel.count \"x\"", "frames many",
        "load 99",                        "dance",
    };
    for (const char* line : bad) {
        std::string out = run(line);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(out.rfind("error: ", 0), 0u) << line << " printed " << out;
    }
    // Each bad line must count exactly once, so a mistake reported at two levels would show up
    // here.
    EXPECT_EQ(console.failures(), static_cast<int>(std::size(bad)));
}

} // namespace
