<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The demo's locations. Every model is a picture of data/locations on a quad of its own size,
	     placed by its lower left corner on the 1024 x 768 screen (y up); a larger z is farther back.
	     The direct children of a location are sorted by their properties: "ispy" makes a hidden
	     item of the search (grouped by its text), "ignore" decoration, anything else a clickable,
	     which starts hidden and disabled unless it has "tooltip". -->

	<!-- The keeper's cabin at the foot of the lighthouse. -->
	<resource name="location1" type="scene_resource">
		<geometry name="back" model="loc1_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<!-- Clickables: the door (locked until the search is done), the desk (its close-up), the
		     lamp with its light as a nested object, and the sea chest, which the script shows. -->
		<geometry name="door" model="loc1_door" tooltip="true" local="1 0 0 0 1 0 0 0 1 820 208 80">
			<light name="light" model="st_light" local="1 0 0 0 1 0 0 0 1 48 -14 -1"/>
		</geometry>
		<geometry name="desk" model="loc1_desk" tooltip="true" local="1 0 0 0 1 0 0 0 1 500 150 70"/>
		<geometry name="lamp" model="loc1_lamp" tooltip="true" local="1 0 0 0 1 0 0 0 1 330 420 70">
			<geometry name="glow" model="loc1_glow" local="1 0 0 0 1 0 0 0 1 -20 -10 -1"/>
			<light name="light" model="st_light" local="1 0 0 0 1 0 0 0 1 8 -14 -2"/>
		</geometry>
		<!-- Things to take: each is named like the item it gives and drawn by the item's model. -->
		<geometry name="oil_flask" model="oil_flask" tooltip="true" local="1 0 0 0 1 0 0 0 1 40 250 65"/>
		<geometry name="lens_shard1" model="lens_shard1" tooltip="true" local="1 0 0 0 1 0 0 0 1 200 560 65"/>
		<geometry name="lens_shard2" model="lens_shard2" tooltip="true" local="1 0 0 0 1 0 0 0 1 450 600 65"/>
		<geometry name="lens_shard3" model="lens_shard3" tooltip="true" local="1 0 0 0 1 0 0 0 1 880 560 65"/>
		<geometry name="chest" model="loc1_chest" local="1 0 0 0 1 0 0 0 1 120 60 60"/>
		<!-- Decoration; the shell on the shelf is nested, so never a hidden item. -->
		<geometry name="shelf" model="loc1_shelf" ignore="true" local="1 0 0 0 1 0 0 0 1 560 470 75">
			<geometry name="shell" model="loc1_shell" ispy="true" local="1 0 0 0 1 0 0 0 1 100 14 -1"/>
		</geometry>
		<!-- Hidden items: two coins share the text "Coin", the third's "coin" differs by case
		     only; the crab is "ispy" and "ignore" at once; the glint is a light, never picked. -->
		<geometry name="coin1" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 250 120 40"/>
		<geometry name="coin2" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 700 126 40"/>
		<geometry name="coin3" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 900 140 40"/>
		<geometry name="anchor" model="loc1_anchor" ispy="true" local="1 0 0 0 1 0 0 0 1 620 300 65"/>
		<geometry name="crab" model="loc1_crab" ispy="true" ignore="true" local="1 0 0 0 1 0 0 0 1 400 40 45"/>
		<light name="glint" model="loc1_glint" ispy="true" local="1 0 0 0 1 0 0 0 1 150 380 30"/>
		<!-- The search list "ispy_harbour" asks for these two and the anchor. -->
		<geometry name="starfish" model="gp_sil_starfish" ispy="true" local="1 0 0 0 1 0 0 0 1 300 330 65"/>
		<geometry name="bottle" model="gp_sil_bottle" ispy="true" local="1 0 0 0 1 0 0 0 1 440 250 65"/>
	</resource>

	<!-- The top of the cabin's desk, seen from close by: a close-up of location1. A click outside
	     the desk top closes it, and so does its close button. -->
	<resource name="location1_closeup" type="scene_resource">
		<geometry name="desk_top" model="loc1c_desk_top" background="true" just_close="false" ignore="true" local="1 0 0 0 1 0 0 0 1 192 174 20"/>
		<geometry name="drawer" model="loc1c_drawer" tooltip="true" local="1 0 0 0 1 0 0 0 1 402 190 15"/>
		<geometry name="letter" model="loc1c_letter" local="1 0 0 0 1 0 0 0 1 290 330 15"/>
		<object name="border" ignore="true">
			<button name="close" model="loc1c_close" local="1 0 0 0 1 0 0 0 1 776 536 10"/>
		</object>
	</resource>

	<!-- The harbour below the lighthouse. -->
	<resource name="location2" type="scene_resource">
		<geometry name="back" model="loc2_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="boat" model="loc2_boat" tooltip="true" local="1 0 0 0 1 0 0 0 1 360 190 60">
			<light name="light" model="st_light" local="1 0 0 0 1 0 0 0 1 118 -14 -1"/>
		</geometry>
		<geometry name="net" model="loc2_net" local="1 0 0 0 1 0 0 0 1 60 100 50"/>
		<geometry name="gull" model="loc2_gull" local="1 0 0 0 1 0 0 0 1 560 560 70"/>
		<geometry name="buoy" model="loc2_buoy" local="1 0 0 0 1 0 0 0 1 820 280 65"/>
		<!-- Life on the quay: the set "harbour_life" shows one of them at a time, the gull twice as
		     often as the cat. -->
		<character name="seagull" model="st_gull" set="harbour_life" prob="2" local="1 0 0 0 1 0 0 0 1 700 150 55"/>
		<character name="cat" model="st_cat" set="harbour_life" prob="1" local="1 0 0 0 1 0 0 0 1 260 140 55"/>
		<!-- The chandler's crate (its close-up) and the path up to the lighthouse, which the script
		     shows once the boat has sailed. -->
		<geometry name="crate" model="loc2_crate" tooltip="true" local="1 0 0 0 1 0 0 0 1 400 100 55"/>
		<geometry name="path" model="loc2_path" local="1 0 0 0 1 0 0 0 1 850 110 60"/>
	</resource>

	<!-- The inside of the crate on the quay, a close-up of location2: a padlock (a puzzle) keeps the
	     wick for the great lamp. -->
	<resource name="location2_closeup" type="scene_resource">
		<geometry name="crate_inside" model="loc2c_back" background="true" just_close="false" ignore="true" local="1 0 0 0 1 0 0 0 1 192 174 20"/>
		<geometry name="padlock" model="loc2c_padlock" tooltip="true" local="1 0 0 0 1 0 0 0 1 600 330 15"/>
		<geometry name="wick" model="wick" local="1 0 0 0 1 0 0 0 1 360 300 15"/>
		<object name="border" ignore="true">
			<button name="close" model="loc1c_close" local="1 0 0 0 1 0 0 0 1 776 536 10"/>
		</object>
	</resource>

	<!-- The lighthouse stair: the hatch to the lamp room (locked, its latch a puzzle), the keeper's
	     cupboard (its close-up), a basket whose odds and ends are searched for at random, the fire
	     steel on a step and the flint under the basket's things. -->
	<resource name="location3" type="scene_resource">
		<geometry name="back" model="loc3_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="hatch" model="loc3_hatch" tooltip="true" local="1 0 0 0 1 0 0 0 1 250 560 80">
			<light name="light" model="st_light" local="1 0 0 0 1 0 0 0 1 78 -14 -1"/>
		</geometry>
		<geometry name="cupboard" model="loc3_cupboard" tooltip="true" local="1 0 0 0 1 0 0 0 1 260 150 80"/>
		<geometry name="basket" model="loc3_basket" tooltip="true" local="1 0 0 0 1 0 0 0 1 40 100 70"/>
		<geometry name="fire_steel" model="fire_steel" tooltip="true" local="1 0 0 0 1 0 0 0 1 560 330 65"/>
		<geometry name="flint" model="flint" local="1 0 0 0 1 0 0 0 1 90 210 65"/>
		<!-- The search's odds and ends: five groups, of which "ispy random" asks for three. -->
		<geometry name="bell" model="loc3_bell" ispy="true" local="1 0 0 0 1 0 0 0 1 470 520 60"/>
		<geometry name="spoon" model="loc3_spoon" ispy="true" local="1 0 0 0 1 0 0 0 1 720 240 60"/>
		<geometry name="candle" model="loc3_candle" ispy="true" local="1 0 0 0 1 0 0 0 1 880 440 60"/>
		<geometry name="cup" model="loc3_cup" ispy="true" local="1 0 0 0 1 0 0 0 1 630 120 60"/>
		<geometry name="spyglass" model="loc3_spyglass" ispy="true" local="1 0 0 0 1 0 0 0 1 470 210 60"/>
		<!-- The torch on the wall burns (an emitter); dust glitters in the window's light. A room's
		     particles draw among the room's objects by depth (sort 0), so under its puzzles, close-ups and the panel. -->
		<emitter name="torch" emitter="lantern_fire" ignore="true" sort="0" local="1 0 0 0 1 0 0 0 1 640 300 55"/>
		<psystem name="dust" particles="sparkle" ignore="true" sort="0" local="1 0 0 0 1 0 0 0 1 146 480 90"/>
		<!-- On the stair: the cat, or the gull at the window, one at a time. -->
		<character name="cat" model="st_cat" set="stair_life" prob="1" local="1 0 0 0 1 0 0 0 1 760 390 55"/>
		<character name="seagull" model="st_gull" set="stair_life" prob="1" local="1 0 0 0 1 0 0 0 1 98 430 85"/>
	</resource>

	<!-- The keeper's cupboard open, a close-up of location3: the strongbox (a puzzle) holds the
	     brass key of the hatch. -->
	<resource name="location3_closeup" type="scene_resource">
		<geometry name="shelves" model="loc3c_back" background="true" just_close="false" ignore="true" local="1 0 0 0 1 0 0 0 1 192 174 20"/>
		<geometry name="strongbox" model="loc3c_strongbox" tooltip="true" local="1 0 0 0 1 0 0 0 1 432 190 15"/>
		<geometry name="brass_key" model="brass_key" local="1 0 0 0 1 0 0 0 1 620 200 14"/>
		<object name="border" ignore="true">
			<button name="close" model="loc1c_close" local="1 0 0 0 1 0 0 0 1 776 536 10"/>
		</object>
	</resource>

	<!-- The lamp room at the top of the lighthouse: the great lamp with its flame (lit at the end),
	     the salt-crusted pane and the fog horn (two puzzles), the clockwork (its close-up) and the
	     toolbox whose tools are searched for by a list. -->
	<resource name="location4" type="scene_resource">
		<geometry name="back" model="loc4_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="lamp" model="loc4_lamp" tooltip="true" local="1 0 0 0 1 0 0 0 1 382 190 70">
			<geometry name="flame" model="loc4_flame" local="1 0 0 0 1 0 0 0 1 50 130 -2">
				<emitter name="fire" emitter="lantern_fire" sort="0" local="1 0 0 0 1 0 0 0 1 80 40 -1"/>
			</geometry>
			<light name="light" model="st_light" local="1 0 0 0 1 0 0 0 1 98 -14 -3"/>
		</geometry>
		<geometry name="panes" model="loc4_panes" tooltip="true" local="1 0 0 0 1 0 0 0 1 60 250 80"/>
		<geometry name="horn" model="loc4_horn" tooltip="true" local="1 0 0 0 1 0 0 0 1 790 420 75"/>
		<geometry name="clock" model="loc4_clock" tooltip="true" local="1 0 0 0 1 0 0 0 1 800 110 70"/>
		<geometry name="toolbox" model="loc4_toolbox" tooltip="true" local="1 0 0 0 1 0 0 0 1 150 96 65"/>
		<!-- The tools the search list asks for. -->
		<geometry name="cog" model="loc4_cog" ispy="true" local="1 0 0 0 1 0 0 0 1 700 300 60"/>
		<geometry name="spanner" model="loc4_spanner" ispy="true" local="1 0 0 0 1 0 0 0 1 300 560 60"/>
		<geometry name="oilcan" model="loc4_oilcan" ispy="true" local="1 0 0 0 1 0 0 0 1 930 300 60"/>
		<!-- Stars twinkle over the night sea. -->
		<psystem name="stars" particles="sparkle" ignore="true" sort="0" local="1 0 0 0 1 0 0 0 1 520 660 95"/>
		<character name="seagull" model="st_gull" set="lamp_life" prob="1" local="1 0 0 0 1 0 0 0 1 620 600 90"/>
	</resource>

	<!-- The clockwork's case open, a close-up of location4: the loose chain (a puzzle) goes back on
	     its wheels. -->
	<resource name="location4_closeup" type="scene_resource">
		<geometry name="gears" model="loc4c_back" background="true" just_close="false" ignore="true" local="1 0 0 0 1 0 0 0 1 192 174 20"/>
		<geometry name="chain" model="loc4c_chain" tooltip="true" local="1 0 0 0 1 0 0 0 1 412 230 15"/>
		<object name="border" ignore="true">
			<button name="close" model="loc1c_close" local="1 0 0 0 1 0 0 0 1 776 536 10"/>
		</object>
	</resource>
</resources>
