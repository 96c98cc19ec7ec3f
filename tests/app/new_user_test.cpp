// The designer as a new user starts it, with settings of nobody's: where the locale
// measures in inches, the first label is measured in inches.
#include "DesignerUser.h"

#include "workspace/TUnitButton.h"

using testing_support::ScopedEnvironment;

namespace {

class NewUser : public DesignerUser {};

TEST_F(NewUser, TheFirstLabelMeasuresInTheLocalesUnit) {
    ScopedEnvironment locale{{"LC_ALL", std::nullopt}, {"LC_MEASUREMENT", "en_US.UTF-8"}};
    StartWithNewLabel();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->UnitButton->text(), "in");
    EXPECT_EQ(Label().GetUnit(), 1);
    Grab("new_label_in_inches");
}

}  // namespace
