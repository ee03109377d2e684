/*
 * Checks how a Light claims a GL light slot, sends its parameters there and gives the slot back.
 * SwitchOn puts the GL name of a free slot in the slot field, which is -1 while the light is dark.
 * The setters store their values either way but reach GL only while a slot is held. The tests
 * therefore look at both sides: ExpectStored reads the fields and GlLight asks GL. Light slots are
 * state of the GL context, so the fixture switches them off before each test, and the first light
 * is then expected in GL_LIGHT0.
 */
#include "scene/Light.h"
#include "support/GlTestContext.h"

#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <vector>

namespace {

class LightTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no GL call runs without a
        // context.
        ASSERT_TRUE(EnsureGlTestContext()) << GlTestContextError();
        // GL transforms a light's position and spot direction by the modelview matrix when they
        // are set and hands back the result. With the identity loaded, the tests read the very
        // numbers they sent.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // GL promises at least eight lights but may offer more, so the count is asked for.
        glGetIntegerv(GL_MAX_LIGHTS, &slotCount);
        for (GLint i = 0; i < slotCount; ++i)
            glDisable(GL_LIGHT0 + i);
    }
    GLint slotCount = 0;
};

// GL writes one, three or four floats depending on the parameter, so the buffer has room for four
// and is then cut to n, which must not exceed 4. A rejected query leaves the -99 marks, which
// match no expected value.
std::vector<float> GlLight(GLenum slot, GLenum parameter, int n)
{
    std::vector<float> v(4, -99.0f);
    glGetLightfv(slot, parameter, v.data());
    v.resize(n);
    return v;
}

}  // namespace

TEST_F(LightTest, SwitchedOnFreshLightIsWhiteDirectionalAlongMinusZ)
{
    Light light;
    light.SwitchOn();
    ASSERT_EQ(light.slot, GL_LIGHT0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_AMBIENT, 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_DIFFUSE, 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPECULAR, 4), (std::vector<float>{1, 1, 1, 1}));
    // With w = 0 the vector points towards a light infinitely far away, so (0, 0, 1, 0) shines
    // along minus z.
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_POSITION, 4), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, 0, -1}));
    // 180 is GL's setting for no cone, so the spot direction and exponent have no effect yet.
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_CUTOFF, 1), (std::vector<float>{180}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_EXPONENT, 1), (std::vector<float>{0}));
    // Factors 1, 0, 0 give 1 / (1 + 0d + 0d²) = 1: no fading with distance.
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1), (std::vector<float>{1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1), (std::vector<float>{0}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 1), (std::vector<float>{0}));
}

namespace {
// Gives each parameter its own offset from base, and each colour its own alpha, so a value sent to
// the wrong place shows up. GL takes exponents from 0 to 128 and cutoffs from 0 to 90 (or 180), so
// for a light with a slot keep base between 0 and 82.
void SetAll(Light& light, float base)
{
    light.SetAmbient(base + 0.1f, base + 0.2f, base + 0.3f, 0.5f);
    light.SetDiffuse(base + 0.4f, base + 0.5f, base + 0.6f, 0.25f);
    light.SetSpecular(base + 0.7f, base + 0.8f, base + 0.9f, 0.75f);
    light.SetPosition(base + 1, base + 2, base + 3, 1);
    light.SetSpotDirection(base + 4, base + 5, base + 6);
    light.SetSpotExponent(base + 7);
    light.SetSpotCutoff(base + 8);
    light.SetConstantAttenuation(base + 9);
    light.SetLinearAttenuation(base + 10);
    light.SetQuadraticAttenuation(base + 11);
}

void ExpectStored(const Light& l, float base)
{
    EXPECT_EQ((std::vector<float>(l.ambient, l.ambient + 3)),
              (std::vector<float>{base + 0.1f, base + 0.2f, base + 0.3f}));
    EXPECT_EQ((std::vector<float>(l.diffuse, l.diffuse + 3)),
              (std::vector<float>{base + 0.4f, base + 0.5f, base + 0.6f}));
    EXPECT_EQ((std::vector<float>(l.specular, l.specular + 3)),
              (std::vector<float>{base + 0.7f, base + 0.8f, base + 0.9f}));
    EXPECT_EQ((std::vector<float>(l.position, l.position + 4)), (std::vector<float>{base + 1, base + 2, base + 3, 1}));
    EXPECT_EQ((std::vector<float>(l.spotDirection, l.spotDirection + 3)),
              (std::vector<float>{base + 4, base + 5, base + 6}));
    EXPECT_EQ(l.spotExponent, base + 7);
    EXPECT_EQ(l.spotCutoff, base + 8);
    EXPECT_EQ(l.constantAttenuation, base + 9);
    EXPECT_EQ(l.linearAttenuation, base + 10);
    EXPECT_EQ(l.quadraticAttenuation, base + 11);
}
}  // namespace

TEST_F(LightTest, SettersSendToTheSlotWithAlphaAndStoreColoursWithout)
{
    Light light;
    light.SwitchOn();
    ASSERT_EQ(light.slot, GL_LIGHT0);
    SetAll(light, 0.0f);
    ExpectStored(light, 0.0f);
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_AMBIENT, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_DIFFUSE, 4), (std::vector<float>{0.4f, 0.5f, 0.6f, 0.25f}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPECULAR, 4), (std::vector<float>{0.7f, 0.8f, 0.9f, 0.75f}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_POSITION, 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_DIRECTION, 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_EXPONENT, 1), (std::vector<float>{7}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_CUTOFF, 1), (std::vector<float>{8}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1), (std::vector<float>{9}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1), (std::vector<float>{10}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 1), (std::vector<float>{11}));
}

TEST_F(LightTest, DarkLightStoresAndSwitchOnSendsWhatWasStored)
{
    // 3 is neither GL's default of 0 nor the 7 that SetAll stores, so a setter that reached GL
    // would be noticed.
    const GLfloat untouched = 3.0f;
    glLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &untouched);
    Light light;
    SetAll(light, 0.0f);  // no slot: GL must stay as it was
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_EXPONENT, 1), (std::vector<float>{3}));
    light.SwitchOn();
    ASSERT_EQ(light.slot, GL_LIGHT0);
    // colours go live with alpha 1, whatever alpha the setters were given
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_DIFFUSE, 4), (std::vector<float>{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_POSITION, 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_SPOT_CUTOFF, 1), (std::vector<float>{8}));
    EXPECT_EQ(GlLight(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 1), (std::vector<float>{11}));
}

TEST_F(LightTest, LightsTakeSlotsInOrderAndOneTooManyStaysDarkButStores)
{
    // One light more than there are slots: with eight slots, lights 0 to 7 get one and light 8
    // gets none.
    std::vector<Light> lights(slotCount + 1);
    for (Light& l : lights)
        l.SwitchOn();
    for (GLint i = 0; i < slotCount; ++i)
        EXPECT_EQ(lights[i].slot, GL_LIGHT0 + i);
    Light& extra = lights[slotCount];
    EXPECT_EQ(extra.slot, -1);
    SetAll(extra, 20.0f);
    ExpectStored(extra, 20.0f);
    // The live lights were never given an exponent, so they must still show 0; a leak from the
    // extra light would show 27.
    for (GLint i = 0; i < slotCount; ++i)
        EXPECT_EQ(GlLight(GL_LIGHT0 + i, GL_SPOT_EXPONENT, 1), (std::vector<float>{0})) << i;
}

TEST_F(LightTest, SwitchOffFreesTheSlotForTheNextSwitchOn)
{
    Light first, second, third;
    first.SwitchOn();
    second.SwitchOn();
    first.SwitchOff();
    EXPECT_EQ(first.slot, -1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    // Slot 1 is still taken, so the third light must fill the gap at slot 0 and not move on to
    // slot 2.
    third.SwitchOn();
    EXPECT_EQ(third.slot, GL_LIGHT0);
    EXPECT_EQ(second.slot, GL_LIGHT1);
    first.SwitchOff();  // already dark: stays dark, no slot touched
    // Slot 0 now belongs to the third light, so a stale slot number in the first would have
    // darkened it.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // Passing GL a light name made from -1 would leave GL_INVALID_ENUM here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
