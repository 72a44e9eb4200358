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
		<geometry name="coin2" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 700 90 40"/>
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
	</resource>
</resources>
