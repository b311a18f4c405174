#pragma once

class ScreenRouter;

// The account pages' routes: the card package, the trade detail and the wallet detail.
void registerAccountScreens(ScreenRouter& router);
